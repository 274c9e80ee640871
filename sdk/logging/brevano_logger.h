// The publisher layer's logger. Each level takes one text, a tag and a text (written as
// "<local date-time> - Brevano/<tag>: <text>"), or a composite format with its texts. The lines
// go to a replaceable IBrevanoLogger, by default a DebugLogger over the engine's log.
// The texts of a format come as a list ({"a", "b"}) or any contiguous range of strings; a braced
// list never falls to the tag form.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "sdk/logging/i_brevano_logger.h"

class BrevanoLogger {
  public:
    BrevanoLogger() = delete;

    // Error and Warn as the engine's error and warning lines, Info as a plain line, Log as a
    // plain line in a development build only.
    class DebugLogger final : public IBrevanoLogger {
      public:
        void Error(std::string_view msg) override;
        void Info(std::string_view msg) override;
        void Log(std::string_view msg) override;
        void Warn(std::string_view msg) override;
    };

    static void Error(std::string_view msg);
    static void Error(std::string_view tag, std::string_view msg);
    static void Error(std::string_view format, std::span<const std::string> args);
    static void Error(std::string_view format, std::initializer_list<std::string> args) {
        Error(format, std::span<const std::string>(args.begin(), args.size()));
    }

    static void Info(std::string_view msg);
    static void Info(std::string_view tag, std::string_view msg);
    static void Info(std::string_view format, std::span<const std::string> args);
    static void Info(std::string_view format, std::initializer_list<std::string> args) {
        Info(format, std::span<const std::string>(args.begin(), args.size()));
    }

    static void Log(std::string_view msg);
    static void Log(std::string_view tag, std::string_view msg);
    static void Log(std::string_view format, std::span<const std::string> args);
    static void Log(std::string_view format, std::initializer_list<std::string> args) {
        Log(format, std::span<const std::string>(args.begin(), args.size()));
    }

    static void Warn(std::string_view msg);
    static void Warn(std::string_view tag, std::string_view msg);
    static void Warn(std::string_view format, std::span<const std::string> args);
    static void Warn(std::string_view format, std::initializer_list<std::string> args) {
        Warn(format, std::span<const std::string>(args.begin(), args.size()));
    }

    // For the layer and its tests. Setting none puts a new DebugLogger back.
    static std::shared_ptr<IBrevanoLogger> Instance();
    static void Instance(std::shared_ptr<IBrevanoLogger> logger);

  private:
    using Level = void (IBrevanoLogger::*)(std::string_view);

    static std::string Format(std::string_view tag, std::string_view msg);
    static void Send(Level level, std::string_view text);
    // A format that does not fit its texts becomes one error line naming it; nothing throws.
    static void SendFormatted(Level level, std::string_view format,
                              std::span<const std::string> args);
};
