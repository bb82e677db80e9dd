#pragma once

#include "data/rowref.h"

#include <QDate>
#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace vorpex {

class PhotoPanel;
class PhotoView;
class Session;
class Table;
class TDmDados;

// The zoom window "Visualização": the selected item's photo large, with its logo, code,
// description, application, factory numbers, store balance, location and people to call, the
// sale price when the account resells with a margin, and a phrase that changes at each
// opening. Its keys work the main window's list and dispatcher; the camera copies the window,
// without prices, balance and location, to the clipboard.
class TfZoom : public QDialog
{
    Q_OBJECT

public:
    // What the zoom window takes from the main window and hands back to it.
    struct Hooks
    {
        std::function<void(int key)> dispatch; // TeclaBusca: Insert, Key_Plus, F3, O
        // Key_Up / Key_Down: the list moves one product; returns the item it then stands on.
        std::function<RowRef(int key)> moveList;
        std::function<QString()> salePrice; // Label18; asked only when MARGEM is not 0
        std::function<QDate()> today;
    };

    // Its message goes to the session's prompts.
    TfZoom(Session &session, PhotoPanel &photos, Hooks hooks, QWidget *mainWindow);

    // Enter or double click in a list, double click on the photo or logo: opens on the item.
    void showNonModal(const RowRef &item);
    // Key-up of A in a list. Returns when the window closes.
    int showModal(const RowRef &item);

    // Shows the item's content and takes the photo from the main window again.
    void AtualizaZoom(const RowRef &item);
    RowRef item() const { return m_item; }
    // The camera: the window without prices, balance and location, to the clipboard.
    void Image8Click();

    static QImage newItemPicture();
    static QImage cameraPicture();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void opening();
    void nextPhrase();
    void copyPhoto();
    QLabel *addLabel(const QString &name, const QRect &geometry, int pixelSize = 13,
                     bool bold = false, bool elided = false);

    Session &m_session;
    TDmDados &m_dm;
    PhotoPanel &m_photos;
    Hooks m_hooks;
    RowRef m_item;

    PhotoView *m_photo = nullptr;
    PhotoView *m_logo = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_newItemMark = nullptr;
    QLabel *m_newItemDate = nullptr;
    QLabel *m_code = nullptr;        // Label3
    QLabel *m_description = nullptr; // Label2
    QLabel *m_factoryCaption = nullptr;
    QLabel *m_factoryNumbers = nullptr; // Label6
    QLabel *m_application = nullptr;    // Label5
    QLabel *m_balanceCaption = nullptr;
    QLabel *m_balance = nullptr; // Label20
    QLabel *m_locationCaption = nullptr;
    QLabel *m_location = nullptr;
    QLabel *m_coordinatorCaption = nullptr;
    QLabel *m_coordinator = nullptr;
    QLabel *m_buyerCaption = nullptr;
    QLabel *m_buyer = nullptr;
    QLabel *m_priceCaption = nullptr; // Label17
    QLabel *m_price = nullptr;        // Label18
    QLabel *m_phrase = nullptr;       // Label15
    QToolButton *m_camera = nullptr;  // Image8
    QPushButton *m_return = nullptr;
};

} // namespace vorpex
