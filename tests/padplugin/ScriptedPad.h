// A pad control for tests: each operation answers as the script says and every call is logged
// with its arguments. Installed as the library's pad control for one scope.
#pragma once

#include <QPolygonF>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "padplugin/capture/PadControlIF.h"
#include "padplugin/capture/SignaturePicture.h"

namespace padtest {

struct PadScript {
    /// Operations that answer failed ("SetBackground", "SetPenColor", ..., as in the log).
    std::set<std::string> failing;
    /// The operation that throws instead of answering.
    std::string throwing;
    int startStatus = 0;
    /// What GetAsBitmap hands out; when unset, the strokes drawn as a BMP file of the size asked.
    std::optional<std::vector<uint8_t>> bitmap;
    /// What GetAsText hands out.
    std::string text = "U0lHTkFUVVJF";
    padplugin::SignatureStrokes strokes = {QPolygonF{QPointF(0.1, 0.5), QPointF(0.9, 0.5)}};

    /// "Name(arg,arg,...)" per call, in order.
    std::vector<std::string> calls;
    /// The capture window's status text at each picture call.
    std::vector<std::string> statusAtPictureCalls;
};

class ScriptedPad : public padplugin::PadControlIF {
public:
    ScriptedPad(std::shared_ptr<PadScript> script, QWidget* parent) : m_script(std::move(script)), m_parent(parent) {}

    bool SetBackground(const std::string& name, int x, int y, int width, int height,
                       const std::string& folder) override;
    bool SetPenColor(int windowsColour) override;
    bool SetFlag42(bool value) override;
    bool SetPenWidth(int width) override;
    bool Start(int mode, int option, int& status) override;
    bool SaveToFile(const std::string& fileName, int width, int height, int type, int quality, int flags) override;
    bool GetAsText(int width, int height, int type, int quality, int flags, std::string& text) override;
    bool GetAsBitmap(int width, int height, int a, int b, int c, std::vector<uint8_t>& bmpFile) override;

private:
    bool Answer(const std::string& name, const std::string& call);
    void NoteStatus();

    std::shared_ptr<PadScript> m_script;
    QWidget* m_parent;
    int m_penWidth = 1;
};

/// The scripted pad as the library's pad control while it lives; the default control afterwards.
class ScopedScriptedPad {
public:
    ScopedScriptedPad();
    ~ScopedScriptedPad();
    ScopedScriptedPad(const ScopedScriptedPad&) = delete;
    ScopedScriptedPad& operator=(const ScopedScriptedPad&) = delete;

    PadScript& script() { return *m_script; }

private:
    std::shared_ptr<PadScript> m_script = std::make_shared<PadScript>();
};

}  // namespace padtest
