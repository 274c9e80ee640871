// The texts of one rate-us prompt and the app's store identifier. InitRateUS opens the native
// prompt on iOS; on Android (and the desktop, which behaves as Android) it does nothing.
#pragma once

#include <string>

class NativeRateUS {
  public:
    NativeRateUS(std::string title, std::string message);
    NativeRateUS(std::string title, std::string message, std::string yes, std::string later,
                 std::string no);

    void SetAppleId(std::string _appleId) { appleId = std::move(_appleId); }
    void InitRateUS() const;

    std::string title;
    std::string message;
    std::string yes;
    std::string later;
    std::string no;
    std::string appleId;
};
