// The publisher layer's facade as the game sees it. Analytics and adverts arrive with the
// publisher layer; the game already reports its level starts and finishes here.
#pragma once

class BrevanoSauce {
  public:
    BrevanoSauce() = delete;
    static void OnGameStarted(int levelNumber);
    static void OnGameFinished(int levelNumber, bool levelComplete);
    // The rate-us prompt is due on these levels.
    static bool IsNeedRateUsApp(int currentLevel);
    static void RateUsApp();
};
