// The token routines on a real text box: colouring across lines, positions after characters
// outside the code page, and what the colouring leaves alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include "core/Cp1252.h"
#include "services/alerts/FieldTokenEditing.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

// The blue stretches of each line.
std::vector<Spans> BlueSpans(const QTextEdit& edit) {
    QApplication::processEvents();
    std::vector<Spans> lines;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        Spans spans;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.foreground().color() == QColor(0, 0, 255)) spans.emplace_back(range.start, range.length);
        lines.push_back(spans);
    }
    return lines;
}

TEST(FieldTokenEditing, HighlightingAcrossLinesAndAfterChanges) {
    QTextEdit edit;
    services::HighlightFieldTokens(&edit);  // empty: nothing installed yet
    EXPECT_EQ(edit.document()->findChildren<QSyntaxHighlighter*>().size(), 0);
    edit.setPlainText(QStringLiteral("} a {b\nc} d {e}\n{open"));
    services::HighlightFieldTokens(&edit);
    services::HighlightFieldTokens(&edit);
    EXPECT_EQ(edit.document()->findChildren<QSyntaxHighlighter*>().size(), 1);
    EXPECT_EQ(BlueSpans(edit), (std::vector<Spans>{{{4, 2}}, {{0, 2}, {5, 3}}, {}}));
    EXPECT_FALSE(edit.document()->isUndoAvailable());  // colouring is no edit

    // Closing the open token on the last line; then breaking the first token apart again.
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("}"));
    EXPECT_EQ(BlueSpans(edit), (std::vector<Spans>{{{4, 2}}, {{0, 2}, {5, 3}}, {{0, 6}}}));
    cursor.setPosition(7);  // the start of the second line
    cursor.insertText(QStringLiteral("{"));
    EXPECT_EQ(BlueSpans(edit), (std::vector<Spans>{{}, {{0, 3}, {6, 3}}, {{0, 6}}}));
}

TEST(FieldTokenEditing, CaretPositionsAfterCharactersOutsideTheCodePage) {
    QTextEdit edit;
    // U+1F600 takes two units; the caret counts units, so the token is still found and replaced.
    edit.setPlainText(QStringLiteral("\U0001F600 \u4E2D {fnamn} x"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(8);
    edit.setTextCursor(cursor);
    EXPECT_EQ(services::GetFieldTokenAtCaret(&edit), "fnamn");
    services::ReplaceFieldTokenAtCaret("enamn", &edit);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("\U0001F600 \u4E2D {enamn} x"));
    EXPECT_EQ(edit.textCursor().position(), 12);
    services::ReplaceFieldTokenAtCaret("", &edit);  // the caret behind the token: nothing to delete
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("\U0001F600 \u4E2D {enamn} x"));
}

}  // namespace
