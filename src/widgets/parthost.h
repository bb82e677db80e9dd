#pragma once

#include "data/rowref.h"

#include <QDate>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorpex {

class Session;

// What the main window lends each part it hosts (orders, quotations, settings, the auxiliary
// windows). A part takes its own controls by object name when it is created and asks for the
// selected item when it needs it; the main window knows a part only by its constructor, and a
// part knows the main window only through this.
class PartHost
{
public:
    virtual ~PartHost() = default;

    virtual Session &session() const = 0;
    // The parent of the part's windows; its controls are found among this window's children.
    virtual QWidget *hostWindow() const = 0;
    // The catalogue item the user has selected; invalid when none.
    virtual RowRef selectedItem() const = 0;
    virtual QDate today() const = 0;
    // Where the program is installed (its server settings live there).
    virtual QString programFolder() const = 0;
    // A part ends the program; its message has been shown.
    virtual void requestProgramEnd() = 0;

    // The host window's button or label by object name ("btnOrcamento", "lblTotalOrc"); null
    // when it has none, so a part runs with fewer controls (as in tests).
    QAbstractButton *button(const QString &objectName) const;
    QLabel *label(const QString &objectName) const;
};

} // namespace vorpex
