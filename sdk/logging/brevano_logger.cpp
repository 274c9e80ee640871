/*
 * Turns each logging call into one finished line and hands it to the current logger. A plain text
 * goes straight to Send, a tagged one passes through Format first, and a composite format goes
 * through SendFormatted. The level travels along as a pointer to a member of IBrevanoLogger, so a
 * single Send serves all four levels and still reaches the installed logger's override.
 */
#include "sdk/logging/brevano_logger.h"

#include <chrono>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/logging/composite_format.h"
#include "sdk/logging/local_date_time.h"

namespace {

// Created on first use, so a line logged while other files' statics are being initialised already
// finds a logger. The pointer is never null: it starts with a DebugLogger and the setter replaces
// null.
std::shared_ptr<IBrevanoLogger>& Current() {
    static std::shared_ptr<IBrevanoLogger> logger = std::make_shared<BrevanoLogger::DebugLogger>();
    return logger;
}

// Without a running engine there is no build to ask: it counts as a release build.
bool IsDevelopmentBuild() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e && e->application().isDevelopmentBuild;
}

}  // namespace

void BrevanoLogger::DebugLogger::Error(std::string_view msg) {
    engine::log::Error(msg);
}
void BrevanoLogger::DebugLogger::Info(std::string_view msg) {
    engine::log::Info(msg);
}
void BrevanoLogger::DebugLogger::Log(std::string_view msg) {
    // Asked again for each line, because an engine may start or stop while the same logger stays
    // installed.
    if (IsDevelopmentBuild())
        engine::log::Info(msg);
}
void BrevanoLogger::DebugLogger::Warn(std::string_view msg) {
    engine::log::Warning(msg);
}

std::shared_ptr<IBrevanoLogger> BrevanoLogger::Instance() {
    return Current();
}

void BrevanoLogger::Instance(std::shared_ptr<IBrevanoLogger> logger) {
    // Send dereferences the pointer without a test, so null must not be stored here.
    Current() = logger ? std::move(logger) : std::make_shared<DebugLogger>();
}

// Tag "Ads" and text "ready" give "2026-12-24 21:40:05 - Brevano/Ads: ready". Only the tagged form
// gets the date and prefix.
std::string BrevanoLogger::Format(std::string_view tag, std::string_view msg) {
    return LocalDateTimeText(std::chrono::system_clock::now()) + " - Brevano/" + std::string(tag) +
           ": " + std::string(msg);
}

// The text may be a view of a temporary, such as the result of Format, so a logger that keeps a
// line must copy it.
void BrevanoLogger::Send(Level level, std::string_view text) {
    // Held for the call: the logger may replace itself while it writes.
    std::shared_ptr<IBrevanoLogger> logger = Current();
    ((*logger).*level)(text);
}

void BrevanoLogger::SendFormatted(Level level, std::string_view format,
                                  std::span<const std::string> args) {
    std::string error;
    auto text = FormatComposite(format, args, error);
    if (!text) {
        // Goes out as an error whatever level was asked for, and through Send, so the braces in
        // the quoted format are not parsed again.
        Send(&IBrevanoLogger::Error, "BrevanoLogger: cannot format \"" + std::string(format) +
                                         "\" with " + std::to_string(args.size()) +
                                         " text(s): " + error);
        return;
    }
    Send(level, *text);
}

void BrevanoLogger::Error(std::string_view msg) {
    Send(&IBrevanoLogger::Error, msg);
}
void BrevanoLogger::Error(std::string_view tag, std::string_view msg) {
    Send(&IBrevanoLogger::Error, Format(tag, msg));
}
void BrevanoLogger::Error(std::string_view format, std::span<const std::string> args) {
    SendFormatted(&IBrevanoLogger::Error, format, args);
}

void BrevanoLogger::Info(std::string_view msg) {
    Send(&IBrevanoLogger::Info, msg);
}
void BrevanoLogger::Info(std::string_view tag, std::string_view msg) {
    Send(&IBrevanoLogger::Info, Format(tag, msg));
}
void BrevanoLogger::Info(std::string_view format, std::span<const std::string> args) {
    SendFormatted(&IBrevanoLogger::Info, format, args);
}

void BrevanoLogger::Log(std::string_view msg) {
    Send(&IBrevanoLogger::Log, msg);
}
void BrevanoLogger::Log(std::string_view tag, std::string_view msg) {
    Send(&IBrevanoLogger::Log, Format(tag, msg));
}
void BrevanoLogger::Log(std::string_view format, std::span<const std::string> args) {
    SendFormatted(&IBrevanoLogger::Log, format, args);
}

void BrevanoLogger::Warn(std::string_view msg) {
    Send(&IBrevanoLogger::Warn, msg);
}
void BrevanoLogger::Warn(std::string_view tag, std::string_view msg) {
    Send(&IBrevanoLogger::Warn, Format(tag, msg));
}
void BrevanoLogger::Warn(std::string_view format, std::span<const std::string> args) {
    SendFormatted(&IBrevanoLogger::Warn, format, args);
}
