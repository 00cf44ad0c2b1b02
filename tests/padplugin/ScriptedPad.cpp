/*
 * A pad control for tests that touches no device: it logs each operation as text and then answers
 * as a shared script tells it. The operations go through Answer, which logs, throws or fails by
 * operation name; the picture operations, Start included, first note the capture window's status
 * text. A test changes the script and reads the logs through the scope object, whose constructor
 * puts a factory for such pads in place and whose destructor sets an empty one.
 */
#include "tests/padplugin/ScriptedPad.h"

#include <QLabel>
#include <QWidget>
#include <stdexcept>

namespace padtest {

namespace {

std::string Args(std::initializer_list<std::string> args) {
    std::string text;
    // The comma depends on what has been gathered so far, so the first argument gets none: 3 and 0
    // become "3,0".
    for (const std::string& arg : args) text += (text.empty() ? "" : ",") + arg;
    return text;
}

std::string N(int value) { return std::to_string(value); }

}  // namespace

bool ScriptedPad::Answer(const std::string& name, const std::string& call) {
    // Logged before the outcome is decided, so calls that throw or fail are in the log too.
    m_script->calls.push_back(name + "(" + call + ")");
    if (m_script->throwing == name) throw std::runtime_error("scripted pad: " + name + " failed");
    return !m_script->failing.count(name);
}

void ScriptedPad::NoteStatus() {
    const auto* status = m_parent ? m_parent->findChild<QLabel*>(QStringLiteral("PadCaptureStatus")) : nullptr;
    // An empty string is pushed when there is no parent or label, which keeps one entry per
    // picture call.
    m_script->statusAtPictureCalls.push_back(status ? status->text().toStdString() : std::string());
}

bool ScriptedPad::SetBackground(const std::string& name, int x, int y, int width, int height,
                                const std::string& folder) {
    return Answer("SetBackground", Args({name, N(x), N(y), N(width), N(height), folder}));
}

bool ScriptedPad::SetPenColor(int windowsColour) { return Answer("SetPenColor", N(windowsColour)); }

bool ScriptedPad::SetFlag42(bool value) { return Answer("SetFlag42", value ? "true" : "false"); }

bool ScriptedPad::SetPenWidth(int width) {
    if (!Answer("SetPenWidth", N(width))) return false;
    // Kept only after success, so a refused width leaves the earlier one for the strokes
    // GetAsBitmap draws.
    m_penWidth = width;
    return true;
}

bool ScriptedPad::Start(int mode, int option, int& status) {
    NoteStatus();
    if (!Answer("Start", Args({N(mode), N(option)}))) return false;
    status = m_script->startStatus;
    return true;
}

bool ScriptedPad::SaveToFile(const std::string& fileName, int width, int height, int type, int quality, int flags) {
    NoteStatus();
    if (!Answer("SaveToFile", Args({"<file>", N(width), N(height), N(type), N(quality), N(flags)}))) return false;
    return padplugin::WriteFileReplacing(fileName, QByteArray("scripted signature ") + QByteArray::number(type));
}

bool ScriptedPad::GetAsText(int width, int height, int type, int quality, int flags, std::string& text) {
    NoteStatus();
    if (!Answer("GetAsText", Args({N(width), N(height), N(type), N(quality), N(flags)}))) return false;
    text = m_script->text;
    return true;
}

bool ScriptedPad::GetAsBitmap(int width, int height, int a, int b, int c, std::vector<uint8_t>& bmpFile) {
    NoteStatus();
    if (!Answer("GetAsBitmap", Args({N(width), N(height), N(a), N(b), N(c)}))) return false;
    if (m_script->bitmap) {
        bmpFile = *m_script->bitmap;
    } else {
        const QByteArray bytes = padplugin::EncodeSignatureFile(
            padplugin::DrawSignature(m_script->strokes, QSize(width, height), Qt::black, m_penWidth), 0, -1);
        bmpFile.assign(bytes.begin(), bytes.end());
    }
    return true;
}

ScopedScriptedPad::ScopedScriptedPad() {
    // The lambda holds its own shared pointer, so script and logs outlive this scope if a pad
    // does.
    padplugin::SetPadControlFactory(
        [script = m_script](QWidget* parent) { return std::make_unique<ScriptedPad>(script, parent); });
}

ScopedScriptedPad::~ScopedScriptedPad() { padplugin::SetPadControlFactory({}); }

}  // namespace padtest
