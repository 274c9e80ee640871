// What the game tells the page around it: the stages of its start ("engine" made, "renderer"
// ready, "started"; "pictures": all decoded), that a frame was drawn (the first one takes the
// loading bar away), or why it cannot run.
#pragma once

#include <string_view>

namespace web_page {

void Reached(const char* stage);
void FrameDrawn();
void ShowProblem(std::string_view why);

}  // namespace web_page
