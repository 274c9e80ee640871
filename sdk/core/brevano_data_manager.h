// The publisher layer's stored values: the number of games started since install, straight
// from the preference store.
#pragma once

class BrevanoDataManager {
  public:
    BrevanoDataManager() = delete;

    // The stored count, 0 when there is none.
    static int GameCounut();
    // Stored as given.
    static void GameCounut(int value);
};
