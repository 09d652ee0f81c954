/*
 * Tests the modal dialog that asks for the name of a favourite: first its state before it is
 * shown, then what leaving it does to Cancelled(). The second test runs a table of ways out
 * through a real exec() loop. A callback registered beforehand types a name and leaves, and the
 * results are read from the dialog object once exec() has returned.
 */
#include "favourites/frm_favorites.h"
#include "testing/modal_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using tsn::testing::whenModal;

namespace {

TEST(FavouritesDialog, StartsEmptyWithItsControlsAndCentred)
{
    frmFavorites dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmFavorites"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add to Favorites"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_FALSE(dialog.Cancelled());

    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblName"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtName"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ASSERT_TRUE(label && name && ok && cancel);
    EXPECT_EQ(label->text(), QStringLiteral("Name:"));
    EXPECT_EQ(label->buddy(), name);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(name->accessibleName(), QStringLiteral("Name"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

    // QRect::center() rounds to whole pixels, so an odd and an even width can put the same middle
    // one pixel apart; the tolerance of 2 absorbs that.
    const QPoint middle = dialog.screen()->geometry().center();
    const QPoint centre = dialog.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - middle.x()), 2);
    EXPECT_LE(std::abs(centre.y() - middle.y()), 2);
}

struct Way {
    const char* what;
    std::function<void(frmFavorites*)> leave;
    bool cancelled;
};

TEST(FavouritesDialog, OnlyOkLeavesCancelledFalse)
{
    const Way ways[] = {
        {"OK clicked", [](frmFavorites* d) { QTest::mouseClick(d->cmdOK(), Qt::LeftButton); },
         false},
        {"Enter in the name",
         [](frmFavorites* d) { QTest::keyClick(d->txtName(), Qt::Key_Return); }, false},
        {"Cancel clicked",
         [](frmFavorites* d) { QTest::mouseClick(d->cmdCancel(), Qt::LeftButton); }, true},
        {"Escape", [](frmFavorites* d) { QTest::keyClick(d->txtName(), Qt::Key_Escape); }, true},
        {"the close box", [](frmFavorites* d) { d->close(); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        frmFavorites dialog;
        bool nameHasFocus = false;
        // Has to be registered before exec(), which does not return until the dialog is left.
        // Capturing by reference is sound because the dialog, the flag and the table entry all
        // outlive that call.
        whenModal(QStringLiteral("frmFavorites"), [&](QWidget* w) {
            auto* shown = static_cast<frmFavorites*>(w);
            // Noted before any input is sent, since a click on a button may move the focus away
            // from the name box.
            nameHasFocus = shown->focusWidget() == shown->txtName();
            QTest::keyClicks(shown->txtName(), QStringLiteral("Monthly totals"));
            way.leave(shown);
            if (shown->isVisible())
                shown->done(QDialog::Rejected); // a failing way must not hang the test
        });
        dialog.exec();
        EXPECT_TRUE(nameHasFocus) << "the name box has the focus when the dialog opens";
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Cancelled(), way.cancelled);
        EXPECT_EQ(dialog.txtName()->text(), QStringLiteral("Monthly totals"))
            << "the caller reads the name after the dialog has hidden itself";
    }
}

} // namespace
