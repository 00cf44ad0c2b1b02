/*
 * Finds, reads, replaces and colours "{...}" tokens. FieldTokenAround decides which token a
 * position belongs to, for reading and replacing alike. The QTextEdit forms at the end turn the
 * box's text into bytes, pass the selection's start and length to the pure functions and apply the
 * outcome with a text cursor. That works only while one byte stands for one UTF-16 unit, since
 * byte offsets are used directly as cursor positions. Colouring is separate: a highlighter goes
 * block by block and records in the block state whether a token runs on into the next line.
 */
#include "services/alerts/FieldTokenEditing.h"

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/qt/QtText.h"

namespace services {

// Scans back from the caret for "{", then forward for "}". In "a{bc}d" position 3 gives (1, 4),
// while position 1, just before the brace, and position 5, just behind the token, give none.
std::optional<std::pair<std::size_t, std::size_t>> FieldTokenAround(std::string_view text, std::size_t pos) {
    if (text.empty() || pos == 0 || pos >= text.size()) return std::nullopt;
    std::size_t open = std::string_view::npos;
    // The test comes before the decrement, so the body sees pos - 1 down to 0 and the unsigned
    // index never wraps inside it.
    for (std::size_t i = pos; i-- > 0;) {
        if (text[i] == '}') return std::nullopt;
        if (text[i] == '{') {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) return std::nullopt;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '{') return std::nullopt;
        if (text[i] == '}') return std::make_pair(open, i);
    }
    return std::nullopt;
}

std::string SplitFieldToken(std::string_view inner) {
    std::size_t cut = inner.find(':');
    // When there is no ":" this sum wraps to 0, but it is then either set again below or not used.
    std::size_t formatStart = cut + 1;
    if (cut == std::string_view::npos) {
        cut = inner.find(']');
        if (cut == std::string_view::npos) return std::string(inner);
        // The "]" stays with the name: "Date[DB]yy" has it at 7, so the cut becomes 8 and the
        // result is "Date[DB]", TAB, "yy". A ":" is dropped instead, and "Name:" with nothing
        // behind it gives "Name" without a TAB.
        formatStart = ++cut;
    }
    const std::string_view format = inner.substr(formatStart);
    std::string result(inner.substr(0, cut));
    if (!format.empty()) {
        result += '\t';
        result += format;
    }
    return result;
}

std::string FieldTokenAtSelection(std::string_view text, std::size_t start, std::size_t length) {
    std::size_t pos = start;
    if (length > 0 && start < text.size()) {
        const std::string_view selected = text.substr(start, length);
        // With "{Name}" selected from 0 the caret would count as outside the token; one step
        // forward puts it inside. A second "{" means the selection reaches into another token, so
        // the start is left alone.
        if (selected.front() == '{' && selected.find('{', 1) == std::string_view::npos) ++pos;
    }
    const auto braces = FieldTokenAround(text, pos);
    if (!braces) return {};
    return SplitFieldToken(text.substr(braces->first + 1, braces->second - braces->first - 1));
}

TokenReplacement ReplaceFieldTokenIn(std::string_view text, std::size_t start, std::size_t length,
                                     std::string_view token) {
    TokenReplacement r;
    // Clamping first keeps from at or below to, also for a start past the end of the text.
    start = std::min(start, text.size());
    if (const auto braces = FieldTokenAround(text, start)) {
        r.from = braces->first;
        r.to = braces->second + 1;
    } else {
        // A token selected as a whole comes here, because its start lies before the "{". In
        // "x{A}y" with "{A}" selected, start 1 and length 3 give the range [1, 4), which is the
        // token itself.
        r.from = start;
        r.to = std::min(text.size(), start + length);
    }
    if (!token.empty()) r.insert = "{" + std::string(token) + "}";
    return r;
}

std::vector<std::pair<std::size_t, std::size_t>> FieldTokenSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            // A later "{" replaces an unclosed one: "{a{b}" yields the single span {2, 3}.
            open = i;
        } else if (text[i] == '}' && open != std::string_view::npos) {
            spans.emplace_back(open, i - open + 1);
            open = std::string_view::npos;
        }
    }
    return spans;
}

namespace {

// Block states: bit 0 - a "{" is still open at the block's end; bit 1 - the block began inside
// an open token and was coloured as if a later "}" closes it.
constexpr int kOpenAtEnd = 1;
constexpr int kCarriedClosed = 2;

// Qt colours again the blocks below when a block's state changes, but not those above. An edit
// that closes or reopens a token begun on an earlier line therefore has to ask for the upper lines
// itself, which RecolourAbove does.
class TokenHighlighter : public QSyntaxHighlighter {
public:
    explicit TokenHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
        setObjectName(QStringLiteral("FieldTokenHighlighter"));
        m_token.setForeground(QColor(0, 0, 255));
    }

protected:
    void highlightBlock(const QString& text) override {
        // The state left by the last pass, or -1 when there was none. It has to be read before
        // setCurrentBlockState overwrites it.
        const int before = currentBlockState();
        const int previous = previousBlockState();
        // The sign test is needed because -1, the state of no previous block, has every bit set
        // and would look like an open token.
        const bool carried = previous >= 0 && (previous & kOpenAtEnd);
        // A carried token is coloured from column 0. An empty line keeps it open as well, since
        // open stays 0.
        int open = carried ? 0 : -1;
        int firstBrace = -1;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'{') {
                if (firstBrace < 0) firstBrace = i;
                open = i;
            } else if (c == u'}') {
                if (firstBrace < 0) firstBrace = i;
                if (open >= 0) setFormat(open, i - open + 1, m_token);
                open = -1;
            }
        }
        int state = 0;
        if (open >= 0) {
            state |= kOpenAtEnd;
            if (ClosedLater()) setFormat(open, static_cast<int>(text.size()) - open, m_token);
        }
        if (carried) {
            // The first brace in the line settles the token from above: "}" closes it, "{" leaves
            // it unclosed. A line without braces depends on the lines below.
            const bool closes = firstBrace >= 0 ? text.at(firstBrace) == u'}' : ClosedLater();
            if (closes) state |= kCarriedClosed;
            // The blocks above that hold the start of this token were coloured on what this block
            // held before; colour them again once this pass is over.
            if (before >= 0 && (before & kCarriedClosed) != (state & kCarriedClosed)) RecolourAbove();
        }
        setCurrentBlockState(state);
    }

private:
    // True when, after the current block, a "}" comes before any "{".
    bool ClosedLater() const {
        for (QTextBlock b = currentBlock().next(); b.isValid(); b = b.next()) {
            const QString t = b.text();
            for (const QChar c : t) {
                if (c == u'{') return false;
                if (c == u'}') return true;
            }
        }
        return false;
    }

    void RecolourAbove() {
        const int number = currentBlock().blockNumber();
        QPointer<TokenHighlighter> self(this);
        // Queued, so that rehighlightBlock does not run inside the highlightBlock call in
        // progress. The block is looked up again by number, since the document may have changed by
        // then.
        QMetaObject::invokeMethod(
            this,
            [self, number] {
                if (!self || !self->document()) return;
                QTextBlock b = self->document()->findBlockByNumber(number).previous();
                while (b.isValid()) {
                    self->rehighlightBlock(b);
                    const QTextBlock above = b.previous();
                    // Goes up until the block where the token starts: one holding a "{", or one
                    // whose upper neighbour does not end inside a token.
                    if (!above.isValid() || !(above.userState() >= 0 && (above.userState() & kOpenAtEnd))) break;
                    if (b.text().contains(u'{')) break;
                    b = above;
                }
            },
            Qt::QueuedConnection);
    }

    QTextCharFormat m_token;
};

// The plain text with every UTF-16 unit as one byte, so that positions match the text cursor's.
QString OneUnitPerCharacter(QString text) {
    // Each half of a surrogate pair gets its own "?", so an emoji, two positions to the cursor,
    // also takes two bytes.
    for (QChar& c : text)
        if (c.isSurrogate()) c = u'?';
    return text;
}

}  // namespace

std::string EditTextCp(const QTextEdit* edit) {
    return core::QStringToCp(OneUnitPerCharacter(edit->document()->toPlainText()));
}

void HighlightFieldTokens(QTextEdit* edit) {
    if (!edit || edit->document()->isEmpty()) return;
    // The highlighter has the document as its parent, so it is found here on a second call and is
    // deleted together with the document.
    if (edit->document()->findChild<TokenHighlighter*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TokenHighlighter(edit->document());
}

std::string GetFieldTokenAtCaret(const QTextEdit* edit) {
    const QTextCursor cursor = edit->textCursor();
    // selectionStart is the lower end whichever way the user dragged, so the length below cannot
    // be negative.
    const int start = cursor.selectionStart();
    return FieldTokenAtSelection(EditTextCp(edit), static_cast<std::size_t>(start),
                                 static_cast<std::size_t>(cursor.selectionEnd() - start));
}

void ReplaceFieldTokenAtCaret(std::string_view token, QTextEdit* edit) {
    QTextCursor cursor = edit->textCursor();
    const int start = cursor.selectionStart();
    const TokenReplacement r = ReplaceFieldTokenIn(EditTextCp(edit), static_cast<std::size_t>(start),
                                                   static_cast<std::size_t>(cursor.selectionEnd() - start), token);
    // Anchor at from, position at to: this selects the range, and the insertion then replaces it.
    cursor.setPosition(static_cast<int>(r.from));
    cursor.setPosition(static_cast<int>(r.to), QTextCursor::KeepAnchor);
    if (r.insert.empty())
        cursor.removeSelectedText();
    else
        cursor.insertText(core::CpToQString(r.insert));
    // textCursor returned a copy, so the visible caret moves only when the copy is set back.
    edit->setTextCursor(cursor);
}

}  // namespace services
