// What the game tells the page around it: the stages of its start ("engine" made, "started":
// the scene loaded, "context" made, "renderer" ready; "pictures": all decoded), that a frame was
// drawn (the first one takes the loading bar away), or why it cannot run.
#pragma once

#include <string_view>

namespace web_page {

void Reached(const char* stage);
void FrameDrawn();
void ShowProblem(std::string_view why);
// The page's own message for a browser without WebGL 2.
void ShowNoWebGl2();

}  // namespace web_page
