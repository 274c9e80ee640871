// A QA scenario script: parsed and checked for a headless run.
#include <cstdlib>

#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qa::ScenarioParse parse = qa::ParseScenario(fuzz::AsText(data, size), "fuzz.scenario");
    if (!parse.scenario) {
        if (parse.error.empty())
            std::abort();
        return 0;
    }
    qa::CheckRunsHeadless(*parse.scenario);
    return 0;
}
