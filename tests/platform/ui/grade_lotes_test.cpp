/*
 * Checks that a DbGrid over a dataset read in batches of 20 reads only as much as navigation
 * needs. Arrow keys and the scroll bar read one more batch each time, and Ctrl+End reads to the
 * real end. A reread after another transaction's delete keeps the current row and the selection.
 * The fixture builds a fresh database of 100 rows, opens the dataset batched on COD and shows the
 * grid before each test. Each test drives the grid's keys or scroll bar and reads the results back
 * from the dataset and the grid's model.
 */
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/releitura.h"
#include "support/testdb.h"

#include <QApplication>
#include <QScrollBar>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A grid over a list of 100 rows read 20 at a time.
struct GradeEmLotes : ::testing::Test {
    void SetUp() override {
        // The EXECUTE BLOCK inserts COD 1 to 100, named 'Linha 1' to 'Linha 100'. SET TERM
        // switches the statement terminator to ^ so the block's inner semicolons do not end the
        // statement early.
        const QString modelo =
            testing_support::freshDatabase(u"CREATE TABLE T (COD INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
                                           "SET TERM ^ ;\n"
                                           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100) DO BEGIN "
                                           "INSERT INTO T VALUES (:I, 'Linha ' || :I); I = I + 1; END END^\n"
                                           "SET TERM ; ^\n"_s);
        database = testing_support::connect(modelo);
        tr = std::make_unique<db::Transaction>(database.get());
        q = std::make_unique<db::Dataset>(tr.get(), u"QT"_s);
        q->setSql(u"SELECT COD, NOME FROM T ORDER BY COD"_s);
        // Batches of 20 rows. The key column named here is the same column the query orders by.
        q->setFetchBatch(20, u"COD"_s);
        q->open();
        grade = std::make_unique<DbGrid>();
        grade->setDataset(q.get());
        grade->resize(300, 200);
        grade->show();
        // Processing events lets the shown grid lay out and ask its model for the first rows
        // before any test runs.
        QApplication::processEvents();
    }
    // The grid is released before the dataset it was given. tr and database then go in the
    // members' reverse declaration order.
    void TearDown() override {
        grade.reset();
        q.reset();
    }
    int codAtual() const { return q->field(u"COD"_s)->asInteger(); }

    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Dataset> q;
    std::unique_ptr<DbGrid> grade;
};

TEST_F(GradeEmLotes, ArrowsPastABatchReadTheNextOne) {
    // Opening read only the first batch.
    EXPECT_EQ(q->recordCount(), 20);
    grade->setFocus();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(grade.get(), Qt::Key_Down);
    // Thirty Down keys from row 0 land on row 30, which is COD 31. Crossing row 19 read the second
    // batch, rows 20 to 39.
    EXPECT_EQ(codAtual(), 31);
    EXPECT_EQ(grade->currentIndex().row(), 30);
    EXPECT_EQ(q->recordCount(), 40) << "one batch more, not the whole list";
    // Moving the scroll bar to its end reads just one more batch, to 60 rows, not the remaining 60
    // at once.
    grade->verticalScrollBar()->setValue(grade->verticalScrollBar()->maximum());
    EXPECT_EQ(q->recordCount(), 60);
}

TEST_F(GradeEmLotes, CtrlEndGoesToTheRealLastRow) {
    grade->setFocus();
    // Ctrl+End must read every remaining batch, so the last row is the real COD 100 and not the
    // end of what was read so far.
    QTest::keyClick(grade.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(q->fetchedAll());
    EXPECT_EQ(grade->model()->rowCount(), 100);
    EXPECT_EQ(grade->currentIndex().row(), 99);
    EXPECT_EQ(codAtual(), 100);
    QTest::keyClick(grade.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(codAtual(), 1);
}

// Read again (another workstation's change), the list keeps the current row and the selection, reading as far
// as they are.
TEST_F(GradeEmLotes, ReadAgainKeepsTheCurrentRowBeyondTheFirstBatch) {
    grade->setMultiSelecao(true);
    // Record 55, counted from zero, is COD 56. Reaching it reads past the first batch.
    q->setRecNo(55);
    auto* sel = grade->selectionModel();
    sel->clearSelection();
    sel->select(grade->model()->index(45, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(grade->model()->index(55, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // COD 3 lies before both selected rows, so after the reread each moves up one: row 55 (COD 56)
    // goes to 54, and row 45 (COD 46) goes to 44.
    db::executeSql(tr.get(), u"DELETE FROM T WHERE COD = 3"_s);
    tr->commit();
    ui::relerGrade(grade.get(), u"COD"_s);
    EXPECT_EQ(codAtual(), 56);
    EXPECT_EQ(grade->currentIndex().row(), 54);
    // The reread reads only as far as the kept rows need, not the whole list.
    EXPECT_FALSE(q->fetchedAll());
    QList<int> selecionadas = grade->linhasSelecionadas();
    EXPECT_EQ(selecionadas, (QList<int>{44, 54}));
}

} // namespace
