#include "sdk/brevano_sauce.h"

void BrevanoSauce::OnGameStarted(int) {}
void BrevanoSauce::OnGameFinished(int, bool) {}
