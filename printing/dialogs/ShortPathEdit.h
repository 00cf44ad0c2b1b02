// A read-only edit that shows a path shortened with "..." to fit its width less 4 px, again after
// every resize, and keeps the full path. Paths are Windows-1252.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

namespace printing {

class ShortPathEdit : public QLineEdit {
public:
    explicit ShortPathEdit(QWidget* parent = nullptr);

    void setPath(std::string_view path);
    const std::string& path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showShortened();

    std::string m_path;
};

}  // namespace printing
