#pragma once

#include "widgets/parthost.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vorpex {

// A bare main window for a hosted part: only the buttons and labels named, the selected item
// and date the test sets, and a count of the program-end requests.
class TestHost : public PartHost
{
public:
    TestHost(Session &session, const QStringList &buttons, const QStringList &labels)
        : m_session(session)
    {
        for (const QString &name : buttons)
            (new QPushButton(name, m_window.get()))->setObjectName(name);
        for (const QString &name : labels)
            (new QLabel(name, m_window.get()))->setObjectName(name);
    }

    Session &session() const override { return m_session; }
    QWidget *hostWindow() const override { return m_window.get(); }
    RowRef selectedItem() const override { return item; }
    QDate today() const override { return date; }
    QString programFolder() const override { return folder; }
    void requestProgramEnd() override { ++endRequests; }

    RowRef item;
    QDate date = QDate::currentDate();
    QString folder;
    int endRequests = 0;

private:
    Session &m_session;
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
};

} // namespace vorpex
