// Where the publisher layer's log lines go; BrevanoLogger hands every line to one of these.
#pragma once

#include <string_view>

class IBrevanoLogger {
  public:
    virtual ~IBrevanoLogger() = default;

    virtual void Error(std::string_view msg) = 0;
    virtual void Info(std::string_view msg) = 0;
    virtual void Log(std::string_view msg) = 0;
    virtual void Warn(std::string_view msg) = 0;
};
