#pragma once
// A window of the game: created on first touch (its Form_Load runs then),
// destroyed on unload. Showing gives Form_Resize before Form_Activate on every
// desktop; closing a window uncovers and activates the one beneath. A dialog
// window is transient for the window it is shown over, so that it stays above
// it whatever the desktop does.

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "ui/HeldKey.h"
#include "ui/Twips.h"

namespace velmora {

class AppContext;
struct GameGlobals;
struct Services;

class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(AppContext& ctx, const QString& objectName);
    ~FormWindow() override;

    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_Activate() {}
    virtual void Form_Paint() {}
    virtual void Form_Unload() {}

    // Shows the window without waiting; the first showing runs one
    // Form_Resize, then the window is activated.
    void Show();
    // Shows the window modally: returns when it has been unloaded.
    void ShowModal();
    // Runs Form_Unload and destroys the window; safe from its own handlers.
    void Unload();
    bool IsUnloading() const { return unloading_; }
    bool IsModal() const { return modal_; }

    // Centres the window on the screen, as the windows do at load.
    void CentreOnScreen();
    // Sets the client area's size in twips.
    void SetClientSizeTwips(int width, int height);

signals:
    void Unloaded();

protected:
    GameGlobals& g() const;
    Services& s() const;
    const Twips& twips() const { return twips_; }
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Return, the keypad's Enter and Escape press this button, which has the
    // focus whenever the window is shown; a fresh press only, so a key held
    // down since before the window opened does not close it.
    void SetOkButton(QPushButton* button) { okButton_ = button; }
    // Called by Show() in place of a plain show (the game window maximises).
    virtual void ShowWindow() { show(); }

    AppContext& ctx_;

private:
    friend class AppContext;
    Twips twips_;
    QPointer<QPushButton> okButton_;
    KeyRepeats okKeys_;
    bool unloading_ = false;
    bool modal_ = false;
    bool inShow_ = false;
    bool shownOnce_ = false;
};

} // namespace velmora
