// A message sink for tests: records every box and answers with a fixed result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/MessageSink.h"

namespace testsupport {

class RecordingSink : public core::MessageSink {
public:
    struct Box {
        std::string text, caption;
        int flags;
        bool debugBox;
    };
    int ShowBox(std::string_view text, std::string_view caption, int flags, bool debugBox) override {
        boxes.push_back({std::string(text), std::string(caption), flags, debugBox});
        return answer;
    }
    std::vector<Box> boxes;
    int answer = core::IDOK;
};

/// Installs a RecordingSink for one scope and restores the previous sink afterwards.
class ScopedRecordingSink {
public:
    ScopedRecordingSink() : m_sink(std::make_shared<RecordingSink>()), m_previous(core::SetMessageSink(m_sink)) {}
    ~ScopedRecordingSink() { core::SetMessageSink(m_previous); }
    RecordingSink& operator*() { return *m_sink; }
    RecordingSink* operator->() { return m_sink.get(); }

private:
    std::shared_ptr<RecordingSink> m_sink;
    std::shared_ptr<core::MessageSink> m_previous;
};

}  // namespace testsupport
