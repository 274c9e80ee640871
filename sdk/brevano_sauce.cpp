/*
 * Reports the rate-us prompt as due on levels 10 and 30 exactly; the other calls do nothing.
 */
#include "sdk/brevano_sauce.h"

void BrevanoSauce::OnGameStarted(int) {}
void BrevanoSauce::OnGameFinished(int, bool) {}

bool BrevanoSauce::IsNeedRateUsApp(int currentLevel) {
    return currentLevel == 10 || currentLevel == 30;
}

void BrevanoSauce::RateUsApp() {}
