// An editor window on the screen (offscreen) with its design surface shown, objects made from
// layout lines through the factory, and mouse events sent to the design panel as a user's would
// arrive (press, moves with the button held, release).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <string>

#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/LayoutEditorWindow.h"

namespace fixtures {

/// A text line (Arial 10 pt) in the box Left, Top, Width x Height millimetres.
inline std::string EditorTextLine(const std::string& left, const std::string& top, const std::string& width = "20",
                                  const std::string& height = "5", const std::string& extra = "") {
    return "typftx\tlft" + left + "\ttop" + top + "\twid" + width + "\thei" + height +
           "\tfnmArial\tfsp10\tfst0\tdatText\t" + extra;
}

/// A shape line (black pen, white brush).
inline std::string EditorShapeLine(const std::string& left, const std::string& top, const std::string& width,
                                   const std::string& height) {
    return "typshp\tlft" + left + "\ttop" + top + "\twid" + width + "\thei" + height + "\tbcl16777215\tpcl0\t";
}

class EditorWindowFixture {
public:
    EditorWindowFixture() {
        m_previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return 1;
        });
        window.ShowDesignSurface();
        window.show();
        QApplication::processEvents();
    }
    ~EditorWindowFixture() {
        core::SetMessageBoxResponder(m_previous);
        layouteditor::EditorCommands() = layouteditor::LayoutEditorCommands();
    }

    layouteditor::LayoutDocument& doc() { return window.Document(); }
    layouteditor::DesignPanel& panel() { return window.Panel(); }

    layouteditor::LayoutObject* Add(const std::string& line) {
        doc().PendingLine = line;
        const layouteditor::FactoryResult made =
            layouteditor::CreateLayoutObjects(doc(), layouteditor::kFromPendingLine);
        EXPECT_TRUE(made.ok()) << made.error;
        return made.object;
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
        Qt::MouseButtons held = m_held;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
        if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(panel().mapToGlobal(at)), button, held, mods);
        QApplication::sendEvent(&panel(), &event);
        m_held = held;
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseButtonPress, at, button, mods);
    }
    void Move(QPoint at, Qt::KeyboardModifiers mods = {}) { Send(QEvent::MouseMove, at, Qt::NoButton, mods); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseButtonRelease, at, button, mods);
    }
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Release(at);
    }
    /// Press at From, move in Steps to To, release there.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {},
              int steps = 4) {
        Press(from, button, mods);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * i / steps, mods);
        Release(to, button, mods);
    }

    std::vector<int> SelectedIdentities() {
        std::vector<int> ids;
        for (const auto& mark : doc().Selection().Marks()) ids.push_back(mark.object->Identity());
        return ids;
    }

    // A fresh start of the library's values before the window is made.
    struct FreshUnit {
        FreshUnit() {
            layouteditor::UnitValues() = layouteditor::EditorUnitValues();
            layouteditor::EditorCommands() = layouteditor::LayoutEditorCommands();
        }
    } fresh;
    std::vector<std::string> boxes;
    layouteditor::LayoutEditorWindow window;

private:
    core::MessageBoxResponder m_previous;
    Qt::MouseButtons m_held;
};

}  // namespace fixtures
