/*
 * Gathers a reader's chunks in one buffer and cuts out a reading when a stop mark, a character
 * count or a silence ends it. The constructor settles the kind once; Feed then strips the ignored
 * characters and passes the chunk to that kind's path. Readings that end by silence go through
 * StartSilence, which arms the timer, and come out of TimerFired, called by the timer's owner or
 * by StartSilence itself once the deadline has passed. The kinds differ in whether a delivered
 * reading empties the buffer, which decides what the next reading can contain.
 */
#include "capture/readers/ReaderFramer.h"

#include <algorithm>
#include <chrono>

#include "core/LogFile.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

constexpr int kDefaultSilenceMs = 200;
constexpr int kMaxSilenceMs = 600000;

/// The part of Stop before its first ":" (all of it without one).
std::string StopWord(const std::string& stop) { return stop.substr(0, stop.find(':')); }

/// The part after the first ":"; empty without one.
std::string StopNumber(const std::string& stop) {
    // "Count:12" gives "12".
    const std::size_t colon = stop.find(':');
    return colon == std::string::npos ? std::string() : stop.substr(colon + 1);
}

bool AllControl(const std::string& text) {
    // Bytes are taken as unsigned; as signed values, letters from 0x80 up would be negative and
    // pass for control characters. Empty text counts as all control.
    for (unsigned char c : text)
        if (c >= 32) return false;
    return true;
}

/// The text after the first exact StartMark up to the first exact EndMark after it; empty when
/// either is empty or missing.
std::string ExactBetween(const std::string& startMark, const std::string& endMark, const std::string& data) {
    // An empty mark has to be refused here, because find reports one at the very place where it
    // starts looking.
    if (startMark.empty() || endMark.empty()) return {};
    const std::size_t from = data.find(startMark);
    if (from == std::string::npos) return {};
    const std::size_t begin = from + startMark.size();
    const std::size_t end = data.find(endMark, begin);
    return end == std::string::npos ? std::string() : data.substr(begin, end - begin);
}

}  // namespace

std::int64_t ReaderTimer::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int SilenceInterval(std::string_view stop) {
    const std::size_t colon = stop.find(':');
    std::int32_t ms = 0;
    // "Timer:500" gives 500, while "Timer", "Timer:0" and "Timer:700000" all give 200.
    if (colon != std::string_view::npos && core::TryStrToInt32(stop.substr(colon + 1), &ms) && ms >= 1 &&
        ms <= kMaxSilenceMs)
        return ms;
    return kDefaultSilenceMs;
}

ReaderFramer::ReaderFramer(ReaderInterface definition, ReaderTimer* timer)
    : m_def(std::move(definition)), m_timer(timer) {
    const std::string& type = m_def.type;
    // The first match wins, so the order matters: an interface named "Skankod Mag" whose type is
    // "Generic" is framed as "Generic", but with type "Bar" it is framed as Skankod.
    if (core::IsSameText(type, "Generic Mag"))
        m_kind = Kind::GenericMag;
    else if (core::IsSameText(type, "Generic"))
        m_kind = Kind::Generic;
    else if (core::IsSameText(m_def.name, "Skankod Mag"))
        m_kind = Kind::Skankod;
    else if (core::IsSameText(type, "Bar"))
        m_kind = Kind::Bar;
    else if (core::IsSameText(type, "EM"))
        m_kind = Kind::Em;
    else
        m_kind = Kind::Plain;
    // A reading that ends by a count of characters needs that many pending.
    std::int32_t count = 0;
    if (m_kind == Kind::Bar && core::IsSameText(StopWord(m_def.stop), "Count") &&
        core::TryStrToInt32(StopNumber(m_def.stop), &count) && count > 0)
        m_maxPending = std::max(m_maxPending, static_cast<std::size_t>(count));
    // With a CharCount of 5000 and the plain limit of 4096, LimitPending would cut the buffer to
    // 2048 bytes before the count was reached, and the reading would lose its beginning.
    if (m_def.charCount > 0) m_maxPending = std::max(m_maxPending, static_cast<std::size_t>(m_def.charCount));
}

bool ReaderFramer::Occurs(const std::string& mark, const std::string& text) {
    // An unset mark counts as absent, although find would report it in any text. Callers rely on
    // this to leave unused marks without effect.
    if (mark.empty()) return false;
    m_searched += text.size();
    return text.find(mark) != std::string::npos;
}

bool ReaderFramer::AppendAndFindStop(const std::string& chunk) {
    const std::string& stop = m_def.stop;
    // The buffer held no stop mark before; one can only end in the new bytes.
    const std::size_t overlap = stop.empty() ? 0 : stop.size() - 1;
    // With a stop mark of 3 bytes and 10 bytes waiting, the search starts at 8. That catches a
    // mark split between two chunks, but not one that was already complete in the old bytes.
    const std::size_t from = m_buffer.size() > overlap ? m_buffer.size() - overlap : 0;
    m_buffer += chunk;
    if (stop.empty()) return false;
    m_searched += m_buffer.size() - from;
    return m_buffer.find(stop, from) != std::string::npos;
}

void ReaderFramer::LimitPending() {
    if (m_buffer.size() <= m_maxPending) return;
    if (!m_dropLogged) {
        m_dropLogged = true;
        core::LogMessage("Reader interface \"" + m_def.name + "\": more than " + std::to_string(m_maxPending) +
                         " bytes kept, the oldest dropped");
    }
    // Down to half the limit, so that noise costs one move of the buffer per half limit of bytes.
    m_buffer.erase(0, m_buffer.size() - m_maxPending / 2);
}

std::optional<std::string> ReaderFramer::Feed(std::string chunk) {
    // Each character of Ignore is removed on its own, before any mark is looked for. A mark that
    // contains an ignored character can therefore never be found.
    for (char c : m_def.ignore) std::erase(chunk, c);
    switch (m_kind) {
        case Kind::GenericMag:
            return FeedMag(chunk, true);
        case Kind::Generic:
            // The flag is spent on one chunk, whatever it holds. If the answer to the "Open" text
            // comes in two chunks, the second is framed as data.
            if (m_discardNext) {
                m_discardNext = false;
                return std::nullopt;
            }
            return FeedMag(chunk, false);
        case Kind::Skankod:
            return FeedSkankod(chunk);
        case Kind::Bar:
        case Kind::Em:
            return FeedBarOrEm(std::move(chunk));
        case Kind::Plain:
            if (core::IsSameText(StopWord(m_def.stop), "Timer")) return StartSilence(chunk);
            // Without a timer the chunk itself is the reading, even when Ignore has left nothing
            // of it.
            return chunk;
    }
    return std::nullopt;
}

std::optional<std::string> ReaderFramer::FeedMag(const std::string& chunk, bool switches) {
    // The buffer is cleared before the chunk is appended, so what came with the start mark is
    // kept. Start is looked for in the chunk alone, not across two chunks.
    if (Occurs(m_def.start, chunk)) m_buffer.clear();
    const bool stopped = AppendAndFindStop(chunk);
    std::optional<std::string> reading;
    if (stopped) {
        const std::string& data = m_buffer;
        auto track = [&](bool on, const std::string& startMark, const std::string& endMark) {
            // Only "Generic Mag" obeys the track switches; "Generic" takes each track whose start
            // mark is present. A track left out still keeps its place between the tabs, so track 2
            // alone arrives as tab, text, tab.
            return (!switches || on) && Occurs(startMark, data) ? core::TextBetween(startMark, endMark, data)
                                                                : std::string();
        };
        reading = track(m_def.track1, m_def.startId1, m_def.stopId1) + '\t' +
                  track(m_def.track2, m_def.startId, m_def.stopId) + '\t' +
                  track(m_def.track3, m_def.startId3, m_def.stopId3);
        // "Generic" keeps what it received until a chunk brings "Start": a frame without one
        // delivers the tracks of every frame since.
        if (switches) m_buffer.clear();
    }
    LimitPending();
    return reading;
}

std::optional<std::string> ReaderFramer::FeedSkankod(const std::string& chunk) {
    // No track switch is consulted here, and a track with a missing end mark comes out empty.
    if (Occurs(m_def.start, chunk)) m_buffer.clear();
    std::optional<std::string> reading;
    // The buffer is kept until a chunk brings "Start", as with "Generic".
    if (AppendAndFindStop(chunk))
        reading = ExactBetween(m_def.startId1, m_def.stopId1, m_buffer) + '\t' +
                  ExactBetween(m_def.startId, m_def.stopId, m_buffer) + '\t' +
                  ExactBetween(m_def.startId3, m_def.stopId3, m_buffer);
    LimitPending();
    return reading;
}

std::optional<std::string> ReaderFramer::FeedBarOrEm(std::string chunk) {
    const std::string& stop = m_def.stop;
    if (Occurs(m_def.start, chunk)) m_buffer.clear();
    // The search for Start has to come before this removal, which leaves no mark to find. Start
    // marks therefore count neither towards a length nor as part of the value.
    if (!m_def.start.empty()) chunk = core::ReplaceAll(m_def.start, "", chunk);
    if (stop.empty()) return chunk;
    const std::string word = StopWord(stop);
    if (core::IsSameText(word, "Timer")) return StartSilence(chunk);

    if (m_kind == Kind::Bar && core::IsSameText(word, "Count")) {
        std::int32_t count = 0;
        // Without a positive number the whole Stop text, "Count:" included, is used as an ordinary
        // stop mark further down.
        if (core::TryStrToInt32(StopNumber(stop), &count) && count > 0) {
            // A trailer sent as a chunk of its own must not start a reading.
            if (m_buffer.empty() && AllControl(chunk)) return std::nullopt;
            m_buffer += chunk;
            // With "Count:8", chunks of 5 and 6 characters give the first 8 as the reading; the
            // other 3 are dropped.
            if (m_buffer.size() >= static_cast<std::size_t>(count)) {
                std::string reading = m_buffer.substr(0, count);
                m_buffer.clear();
                return reading;
            }
            return std::nullopt;
        }
    }

    if (AppendAndFindStop(chunk)) {
        std::string value = core::TextBefore(stop, m_buffer);
        m_buffer.clear();
        // The right side is worked out before the value grows, so the conversion sees only the
        // text before the stop mark.
        if (m_kind == Kind::Em) value += '\t' + core::HexToDecText(value);
        return value;
    }
    // The stop mark was tested first, so it wins when one chunk brings both the mark and enough
    // characters. Bytes past the count are dropped.
    if (m_def.charCount > 0 && m_buffer.size() >= static_cast<std::size_t>(m_def.charCount)) {
        std::string reading = m_buffer.substr(0, m_def.charCount);
        m_buffer.clear();
        return reading;
    }
    LimitPending();
    return std::nullopt;
}

std::optional<std::string> ReaderFramer::StartSilence(const std::string& chunk) {
    m_buffer += chunk;
    LimitPending();
    const int interval = SilenceInterval(m_def.stop);
    // Without a timer the time stays 0 and the deadline never passes, so the bytes wait until
    // TimerFired is called from outside.
    const std::int64_t now = m_timer ? m_timer->NowMs() : 0;
    if (!m_silenceRunning) {
        m_silenceRunning = true;
        // An interval of 200 ms puts the deadline 5000 ms after the first chunk, and one of 10000
        // ms puts it at 10000.
        m_silenceDeadline = now + std::max(interval, kMaxSilentReadingMs);
    }
    // Each chunk starts the interval again, up to the reading's deadline: a reader that never falls
    // silent still delivers.
    const std::int64_t left = m_silenceDeadline - now;
    if (left <= 0) return TimerFired();
    if (m_timer) {
        m_timer->Stop();
        // A chunk 4900 ms into a reading with a 200 ms interval starts the timer for the 100 ms
        // left.
        m_timer->Start(static_cast<int>(std::min<std::int64_t>(interval, left)));
    }
    return std::nullopt;
}

std::optional<std::string> ReaderFramer::TimerFired() {
    // StartSilence may call this while the timer still runs; left running, it would deliver a
    // second, empty reading.
    if (m_timer) m_timer->Stop();
    m_silenceRunning = false;
    const std::string& startId = m_def.startId;
    const std::string& stopId = m_def.stopId;
    // When StartID is set but not found, StopID is not looked for and the whole buffer is the
    // reading. When it is found, StopID is looked for only in the text that remains.
    if (!startId.empty()) {
        if (Occurs(startId, m_buffer)) {
            m_buffer = core::TextAfter(startId, m_buffer);
            if (Occurs(stopId, m_buffer)) m_buffer = core::TextBefore(stopId, m_buffer);
        }
    } else if (Occurs(stopId, m_buffer)) {
        m_buffer = core::TextBefore(stopId, m_buffer);
    }
    std::string reading = std::move(m_buffer);
    // A string that was moved from may hold anything, so it is emptied before the next reading
    // uses it.
    m_buffer.clear();
    return reading;
}

}  // namespace capture
