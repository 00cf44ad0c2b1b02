// The column editor of list layouts: the proposed field, the width marker typed, dragged and
// carried by the timer at the ends of the view, a width that does not read, and the result.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "core/qt/QtText.h"
#include "layouteditor/ui/dialogs/ColumnEditor.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;
using editortest::ClickOk;
using editortest::Drag;
using editortest::SendMouse;
using editortest::WhenDialog;

namespace {

// Opens the column editor through NewColumn, NewFirstColumn or EditColumn and works its controls
// from inside the dialog. WhenDialog is called first with the steps to run, because the opening
// call does not return until the dialog has closed. The result is the field, an optional "=" with
// the display text, a tab and the width, in Windows-1252 bytes like these field names. The marker
// stands 4 pixels from the origin for each millimetre of width: MarkerPosition counts from the
// start of the scrolled content, MarkerLeft from the edge of the view.
const std::vector<std::string> kColumnFields{"F\xF6rnamn", "Namn", "F\xF6retag"};

TEST(ColumnEditor, NewColumnProposesTheNextField) {
    struct Row {
        const char* previous;
        const char16_t* proposed;
    };
    // The field after the previous column's is proposed. Just the part before "=" is compared,
    // without regard to case; the last field wraps round to the first, and an unknown one gives
    // the first as well.
    const Row rows[] = {
        {"Namn", u"Företag"}, {"NAMN=Efternamn", u"Företag"}, {"F\xF6retag", u"Förnamn"}, {"Saknas", u"Förnamn"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.previous);
        QString proposed, title;
        WhenDialog(u"ColumnEditor", [&](QDialog& d) {
            proposed = static_cast<ColumnEditor&>(d).FieldList()->currentText();
            title = d.windowTitle();
            ClickOk(d);
        });
        const std::string result = NewColumn(kColumnFields, row.previous, "35,00");
        EXPECT_EQ(proposed, QString::fromUtf16(row.proposed));
        EXPECT_EQ(title, QStringLiteral("Ny kolumn"));
        // The width handed in comes back unchanged when nobody edits it.
        EXPECT_EQ(result, core::QStringToCp(proposed) + "\t35,00");
    }
}

TEST(ColumnEditor, DisplayTextAndWidthMakeTheResult) {
    WhenDialog(u"ColumnEditor", [](QDialog& d) {
        auto& editor = static_cast<ColumnEditor&>(d);
        EXPECT_EQ(editor.FieldList()->currentText(), QStringLiteral("Namn"));
        EXPECT_EQ(editor.DisplayEdit()->text(), QStringLiteral("Efternamn"));
        EXPECT_EQ(editor.WidthEdit()->text(), QStringLiteral("40,00"));  // an empty width starts here
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ändra kolumn"));
        editor.DisplayEdit()->setText(QStringLiteral("Släktnamn"));
        ClickOk(d);
    });
    // The field name stays in front of "=", and the new display text comes back in Windows-1252
    // although it was typed as Unicode.
    EXPECT_EQ(EditColumn(kColumnFields, "Namn=Efternamn", ""), "Namn=Sl\xE4ktnamn\t40,00");

    WhenDialog(u"ColumnEditor", [](QDialog& d) {
        static_cast<ColumnEditor&>(d).DisplayEdit()->clear();
        ClickOk(d);
    });
    // Without a display text the "=" goes too. The width stays "12,5" and is not rewritten with
    // two decimals.
    EXPECT_EQ(EditColumn(kColumnFields, "Namn=Efternamn", "12,5"), "Namn\t12,5");
    WhenDialog(u"ColumnEditor", [](QDialog& d) { d.reject(); });
    // Cancelling gives an empty string, which the caller can tell from a column.
    EXPECT_EQ(EditColumn(kColumnFields, "Namn", "12,5"), "");
}

TEST(ColumnEditor, TypedWidthPlacesTheMarker) {
    WhenDialog(u"ColumnEditor", [](QDialog& d) {
        auto& editor = static_cast<ColumnEditor&>(d);
        const int view = editor.ScrollBox()->viewport()->width();
        // At 4 pixels to the millimetre, 12,3 mm is 49.2 pixels and lands on 49.
        for (const auto& [mm, position] : {std::pair{"25", 100}, std::pair{"100", 400}, std::pair{"12,3", 49}}) {
            SCOPED_TRACE(mm);
            editor.WidthEdit()->setText(QString::fromLatin1(mm));
            EXPECT_EQ(editor.MarkerPosition(), position);
            // The marker's point lies 5 pixels inside its left edge, and the scrolled distance is
            // taken off to reach view coordinates. With 25 mm and no scrolling the left edge is at
            // 95.
            EXPECT_EQ(editor.MarkerLeft(), position - 5 - editor.ScrollPosition());
            EXPECT_EQ(editor.ScrollPosition(), std::max(0, position - view / 2));  // centred where it can be
        }
        fixtures::SaveArtifact(d.grab().toImage(), "column-editor.png");
    });
    NewFirstColumn(kColumnFields);
}

TEST(ColumnEditor, DraggingTheMarkerWritesTheWidth) {
    WhenDialog(u"ColumnEditor", [](QDialog& d) {
        auto& editor = static_cast<ColumnEditor&>(d);
        editor.WidthEdit()->setText(QStringLiteral("25"));
        QLabel& marker = *editor.Marker();
        Drag(marker, QPoint(5, 5), QPoint(8, 5));  // 3 pixels right
        // 3 pixels are 0,75 mm, added to the 25 typed above.
        EXPECT_EQ(editor.WidthEdit()->text(), QStringLiteral("25,75"));
        EXPECT_EQ(editor.MarkerPosition(), 103);
        Drag(marker, QPoint(5, 5), QPoint(-1000, 5));  // held at the left end
        // The marker's left edge stops at 3, so its point is at 8 pixels, which is 2,00 mm.
        EXPECT_EQ(editor.MarkerLeft(), 3);
        EXPECT_EQ(editor.WidthEdit()->text(), QStringLiteral("2,00"));
    });
    NewFirstColumn(kColumnFields);
}

TEST(ColumnEditor, TimerScrollsWhileTheMarkerRestsAtAnEnd) {
    WhenDialog(u"ColumnEditor", [](QDialog& d) {
        auto& editor = static_cast<ColumnEditor&>(d);
        const int view = editor.ScrollBox()->viewport()->width();
        QLabel& marker = *editor.Marker();
        // At the right end: the view moves 40 pixels, the marker stays at its end, the width follows.
        SendMouse(marker, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(marker, QEvent::MouseMove, QPoint(5 + 1000, 5));
        // Read after the move and before the tick, so the 40 pixels below are those of the tick
        // alone.
        const int scroll = editor.ScrollPosition();
        ASSERT_EQ(editor.MarkerLeft(), view - marker.width());
        editor.TimerTick();
        EXPECT_EQ(editor.ScrollPosition(), scroll + 40);
        EXPECT_EQ(editor.MarkerLeft(), view - marker.width());
        EXPECT_EQ(editor.MarkerPosition(), view - marker.width() + scroll + 40 + 5);
        SendMouse(marker, QEvent::MouseButtonRelease, QPoint(5, 5));

        // At the left end: back by 40 and no further than 0.
        editor.ScrollBox()->horizontalScrollBar()->setValue(50);
        SendMouse(marker, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(marker, QEvent::MouseMove, QPoint(-1000, 5));
        ASSERT_EQ(editor.MarkerLeft(), 3);
        editor.TimerTick();
        // From 50 back to 10. The point is then at 3 + 10 + 5 = 18 pixels, which makes 4,50 mm.
        EXPECT_EQ(editor.ScrollPosition(), 10);
        EXPECT_EQ(editor.WidthEdit()->text(), QStringLiteral("4,50"));
        // The first of these ticks has just 10 pixels left to scroll and stops at 0; the second
        // must change nothing.
        editor.TimerTick();
        editor.TimerTick();
        EXPECT_EQ(editor.ScrollPosition(), 0);
        EXPECT_EQ(editor.MarkerLeft(), 3);
        EXPECT_EQ(editor.WidthEdit()->text(), QStringLiteral("2,00"));
        SendMouse(marker, QEvent::MouseButtonRelease, QPoint(5, 5));
    });
    NewFirstColumn(kColumnFields);
}

TEST(ColumnEditor, WidthThatDoesNotReadIsShownAndKeepsTheDialog) {
    fixtures::BoxRecorder boxes;
    bool openAfterOk = false;
    // -1 is no marker position, so the check after the dialog also shows that the steps inside it
    // ran.
    int positionAfter = -1;
    WhenDialog(u"ColumnEditor", [&](QDialog& d) {
        auto& editor = static_cast<ColumnEditor&>(d);
        editor.WidthEdit()->setText(QStringLiteral("abc"));
        positionAfter = editor.MarkerPosition();
        ClickOk(d);
        // Still visible after OK means that the unreadable width kept the dialog open, so the
        // second OK below has something to close.
        openAfterOk = d.isVisible();
        editor.WidthEdit()->setText(QStringLiteral("30"));
        ClickOk(d);
    });
    EXPECT_EQ(NewFirstColumn(kColumnFields), "F\xF6rnamn\t30");
    EXPECT_EQ(positionAfter, 160);  // where "40,00" put it
    EXPECT_TRUE(openAfterOk);
    // The same bad text is reported twice before "30" replaces it; "30" itself brings no box.
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[0], "'abc' \xE4r inte ett giltigt tal");
}

}  // namespace
