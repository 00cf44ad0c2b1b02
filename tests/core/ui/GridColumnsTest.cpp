/*
 * Checks how SetupGridColumns arranges a table view from text lists of widths, captions and hidden
 * fields. The fixture binds a view to a rowless query on an in-memory SQLite table, and Columns()
 * turns the header's state into one string to compare. The table-driven test runs its rows one
 * after another on the same view, so a call must also undo the order, captions and hiding left by
 * the row before.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include "core/qt/QtText.h"
#include "core/ui/GridColumns.h"

namespace {

class GridColumns : public ::testing::Test {
protected:
    void SetUp() override {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("create table T (Id integer, Namn text, Foretag text, Tid text)"));
            model.setQuery(QStringLiteral("select * from T"), db);
        }
        view.setModel(&model);
    }
    void TearDown() override {
        // The view drops the model and the model its query before the connection goes, because Qt
        // warns about removing a connection that is still in use.
        view.setModel(nullptr);
        model.clear();
        QSqlDatabase::removeDatabase(QStringLiteral("grid"));
    }
    // The fields in their shown order, hidden ones in brackets, each with its width.
    std::string Columns() {
        std::string out;
        QHeaderView* header = view.horizontalHeader();
        // Goes by visual position, so a moved column appears where the user sees it; count()
        // includes hidden sections.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            const std::string name = core::QStringToCp(model.headerData(logical, Qt::Horizontal).toString());
            out += view.isColumnHidden(logical) ? "[" + name + "] "
                                                : name + "=" + std::to_string(view.columnWidth(logical)) + " ";
        }
        return out;
    }
    QSqlQueryModel model;
    QTableView view;
};

}  // namespace

TEST_F(GridColumns, OrderCaptionsVisibilityAndWidths) {
    struct Row {
        const char* name;
        const char* widths;
        const char* captions;
        const char* hidden;
        std::string columns;
    };
    // Fields not named in Widths follow in query order with the default of 50: in the first row Id
    // and Tid come after Namn and Foretag.
    const Row rows[] = {
        {"order, captions, default width", "namn=120;Foretag=80", "Namn=Bes\xF6kare\tTid=Kl", "",
         "Bes\xF6kare=120 Foretag=80 Id=50 Kl=50 "},
        {"star shows only what Widths names", "Foretag=80\tTid=60", "", "*", "Foretag=80 Tid=60 [Id] [Namn] "},
        // The i-th item goes to position i: "Nope" keeps its slot, so Id lands third.
        {"hidden by name, unreadable width", "Tid=x;Nope=10;Id=30", "", "Namn;foretag",
         "Tid=50 [Namn] Id=30 [Foretag] "},
        {"nothing given", "", "", "", "Id=50 Namn=50 Foretag=50 Tid=50 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(core::SetupGridColumns(row.widths, row.captions, row.hidden, &view, nullptr, 50));
        EXPECT_EQ(Columns(), row.columns);
    }
}

TEST_F(GridColumns, MissingGridOrDataSet) {
    EXPECT_FALSE(core::SetupGridColumns("", "", "", nullptr, &model, 50));
    QTableView empty;
    EXPECT_FALSE(core::SetupGridColumns("", "", "", &empty, nullptr, 50));
    EXPECT_TRUE(core::SetupGridColumns("Tid=70", "", "", &empty, &model, 50));
    EXPECT_EQ(empty.model(), &model);
    // Tid is the query's fourth column, logical index 3, and Widths moves it to the front.
    EXPECT_EQ(empty.horizontalHeader()->logicalIndex(0), 3);
}
