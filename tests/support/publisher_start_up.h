// The publisher layer keeps its start-up for the run, as a game does; a test that starts the game
// afresh forgets it first.
#pragma once

#include "sdk/ads/brevano_ads.h"
#include "sdk/facade/ads_manager.h"
#include "sdk/startup/brevano_behaviour.h"

inline void ForgetPublisherStartUp() {
    BrevanoAds::ResetForTests();
    AdsManager::ResetForTests();
    BrevanoBehaviour::ResetForTests();
}
