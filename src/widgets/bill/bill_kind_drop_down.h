#pragma once
// A new bill of a kind with others to switch to offers them in a drop-down: the kinds of the
// title's menu, the bill's own chosen; picking another asks the bill's state to switch (which asks
// first when the bill has unsaved changes).
#include <QString>

#include <functional>

class BillAppBarMixin;
class QComboBox;
class QWidget;

QComboBox *makeBillKindDropDown(QWidget *parent, BillAppBarMixin &appBar, const QString &appId,
                                std::function<void()> afterChoice = {});

// The drop-down as a bill's title: as wide as its longest kind, with the rest of the bar's room
// left empty, so a new money bill does not show one wide box across its whole bar.
QWidget *billKindTitle(QComboBox *dropDown);
