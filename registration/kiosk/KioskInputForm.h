// The classic kiosk form TdlgInput: a borderless navy form that asks for the visitor's details one
// field at a time by keyboard and looks the host up in the host table while the visitor types.
//
// The fields come from the running registration settings ("FieldOrder", "ActiveFields",
// "Capitals", "Must not be empty", "Autocomplete hits") and their labels from the current
// language's text file ([FieldNames], [Buttons], [Text]; defaults where the file or a key is
// missing). The form opens as a bare border and grows field by field; OK and Cancel appear after
// the last field (or after the host field, when the visitor leaves it with Enter). Every key
// reaches the form before the fields: Enter and Down go to the next control, Up to the previous
// one, Esc closes the host list or cancels. Sizes are pixels; texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class QToolButton;

namespace registration {

class TdlgInput : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBorder = 12;        // border in the form colour around the client area
    static constexpr int kStripHeight = 21;   // the instruction strip above the fields
    static constexpr int kClientWidth = 600;  // the client area's width
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kListRows = 10;  // host rows shown at once

    explicit TdlgInput(QWidget* parent = nullptr);

    /// Name=text of every field on the form (a tabbed parameter string).
    std::string FieldValues() const;
    /// The host id picked from the host list; "" when the host is typed text.
    const std::string& ChosenHostId() const { return m_chosenHostId; }
    /// The labels: field name to label text, with "btOK" and "btCancel".
    const std::string& DisplayTexts() const { return m_displayTexts; }

    // The parts of the form.
    std::vector<std::string> FieldNames() const;
    QLineEdit* FieldEdit(std::string_view name) const;
    QLabel* FieldLabel(std::string_view name) const;
    QLabel* laInfo() const { return m_info; }
    QLabel* laCount() const { return m_count; }
    QWidget* Panel1() const { return m_panel; }
    QFrame* Sh() const { return m_frame; }
    QPushButton* btOK() const { return m_ok; }
    QPushButton* btCancel() const { return m_cancel; }
    QToolButton* btClose() const { return m_close; }
    QListWidget* cbMottagare() const { return m_list; }
    QTimer* timChange() const { return m_change; }
    /// The client area's height (the form without its border).
    int ClientHeight() const;
    /// The host matches of the last search (-1 without a database, 0 when none ran).
    int HitCount() const { return m_hitCount; }
    bool HostListOpen() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        std::string name;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
    };

    void ReadTexts();
    void CreateFields();
    Field* FindField(const QObject* edit);
    const Field* FindField(std::string_view name) const;
    std::string FieldText(const Field& field) const;
    bool MayBeEmpty(const Field& field) const;
    bool MayLeave(const Field& field) const;
    void ShowEmptyMessage();

    void SetClientHeight(int height);
    void CentreVertically();
    void ArrangeFields();
    void MoveFrame(QWidget* active);
    void FieldEnter(Field& field);
    /// Hides the label of a field the visitor may leave; false (label kept) for an empty field that
    /// may not be empty.
    bool FieldLeave(Field& field);
    bool HandleKey(QWidget* target, QKeyEvent* event);
    void HostKey(int key);
    QWidget* NextControl(QWidget* from, bool forward) const;
    void MoveFocus(QWidget* target);
    void RevealButtons(QLineEdit* below);

    void HostChanged();
    void timChangeTimer();
    void OfferHostList(const std::string& text);
    void CloseHostList();
    void HostListEnter();
    void TakeHostRow(int row);
    void HostListClicked(QListWidgetItem* item);
    void SetFormColour(const QColor& colour);

    std::string m_displayTexts;
    std::string m_emptyMessage;
    std::string m_chosenHostId;
    int m_hitCount = 0;
    std::vector<std::string> m_hostRows;  // fnamn TAB enamn TAB comdep TAB id_mottag
    int m_selectedRow = -1;
    bool m_picking = false;
    bool m_keyMove = false;  // a key moves the focus; the field was checked already
    std::vector<Field> m_fields;
    QLineEdit* m_firstEdit = nullptr;
    QLineEdit* m_lastEdit = nullptr;
    QLineEdit* m_changedEdit = nullptr;
    QLineEdit* m_hostEdit = nullptr;

    QWidget* m_client = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_close = nullptr;
    QWidget* m_panel = nullptr;
    QFrame* m_frame = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QListWidget* m_list = nullptr;
    QTimer* m_change = nullptr;
};

}  // namespace registration
