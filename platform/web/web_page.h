// What the game tells the page around it: the stages of its start ("pictures" decoded, "started":
// the loading bar goes), that a frame was drawn (for the page's timing), or why it cannot run.
#pragma once

#include <string_view>

namespace web_page {

void Reached(const char* stage);
void FrameDrawn();
void ShowProblem(std::string_view why);

}  // namespace web_page
