#pragma once

// The phone panel, shown in the toolbar's popover: the QR code of the pairing link that the
// companion app scans, why the link failed to start if it did, and, while a phone holds the
// listening, which phone it is with a button that brings the listening back.

#include <QWidget>

class QLabel;
class QPushButton;

namespace harkwell {

class AppModel;

// The white card with the pairing link's QR code, each module a hard-edged block.
class PairingCode : public QWidget {
public:
    explicit PairingCode(QWidget *parent = nullptr);
    void setCode(QImage image);
    const QImage &code() const { return code_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage code_;
};

class PhonePanel : public QWidget {
public:
    explicit PhonePanel(AppModel &model, QWidget *parent = nullptr);

    // Reads the model again: the failure, the pairing link (the machine's addresses may have
    // changed) and the phone. Done whenever the panel is shown and when the phone changes.
    void refresh();

    PairingCode *pairingCode() const { return code_; }
    QLabel *failureLabel() const { return failure_; }
    QLabel *phoneLabel() const { return phone_; }

    // Exactly as wide as the panel is, and as tall as its texts wrapped in that width.
    QSize sizeHint() const override;
    QPushButton *bringBackButton() const { return bringBack_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppModel &model_;
    QLabel *failure_ = nullptr;
    PairingCode *code_ = nullptr;
    QLabel *phone_ = nullptr;
    QPushButton *bringBack_ = nullptr;
};

} // namespace harkwell
