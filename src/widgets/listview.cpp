/*
 * Makes read-only, row-selecting table views and lets one column of a view fill the width the
 * other columns leave. A FillingColumn is parented to its view, so it lives as long as the view.
 * It recomputes that column when the viewport is resized, when the column count changes and when
 * any other column is resized.
 */
#include "widgets/listview.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace vorpex {

namespace {

class FillingColumn : public QObject
{
public:
    FillingColumn(QTableView *view, int column)
        : QObject(view)
        , m_view(view)
        , m_column(column)
    {
        QHeaderView *header = view->horizontalHeader();
        // Turned off so the header does not also stretch the last column over this one's width.
        header->setStretchLastSection(false);
        view->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
            // Resizes of the filling column itself, including those fit() causes, are ignored so
            // fit() does not call itself again.
            if (logical != m_column)
                fit();
        });
        connect(header, &QHeaderView::sectionCountChanged, this, &FillingColumn::fit);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize)
            fit();
        // Returning false lets the resize still reach the viewport.
        return false;
    }

private:
    void fit()
    {
        const QHeaderView *header = m_view->horizontalHeader();
        // A column that does not exist yet is fitted once sectionCountChanged reports it.
        if (m_column >= header->count())
            return;
        int others = 0;
        for (int c = 0; c < header->count(); ++c)
            if (c != m_column && !header->isSectionHidden(c))
                others += header->sectionSize(c);
        const int room = m_view->viewport()->width() - others;
        // With a viewport of 500 and visible other columns of 120 and 80, the room is 300. When
        // the others exceed the viewport, the room is negative and the title's hint wins, so the
        // list scrolls sideways.
        m_view->setColumnWidth(m_column, std::max(room, header->sectionSizeHint(m_column)));
    }

    QTableView *m_view;
    int m_column;
};

} // namespace

QTableView *makeListView(const QString &name, QWidget *parent, QAbstractItemView::SelectionMode mode)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(mode);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    // Tab leaves the list for the next control: its cells are read-only.
    view->setTabKeyNavigation(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setMinimumSectionSize(0);
    return view;
}

void fillWidthWith(QTableView *view, int column)
{
    new FillingColumn(view, column);
}

} // namespace vorpex
