#pragma once

#include "Views/Support/Donation.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Pasteboard;
class Scheduler;
class UrlOpener;

// The donation screen's own state and actions: the chosen amount (5 on
// every visit), the chips, "Aplicar", the donate button, and copying the
// link with its confirmation.
class DonationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for each screen")
    Q_PROPERTY(double customAmount READ customAmount NOTIFY amountChanged)
    // The amount as the current locale writes it; replaced by a chip or
    // "Aplicar", not while the user types.
    Q_PROPERTY(QString amountText READ amountText NOTIFY amountReplaced)
    Q_PROPERTY(QVariantList chips READ chips CONSTANT)
    Q_PROPERTY(QString donateLine READ donateLine NOTIFY amountChanged)
    Q_PROPERTY(bool hasLink READ hasLink CONSTANT)
    Q_PROPERTY(bool showCopiedToast READ showCopiedToast NOTIFY copiedChanged)
    Q_PROPERTY(QString creditLine READ creditLine CONSTANT)
    Q_PROPERTY(QString creditOnTwoLines READ creditOnTwoLines CONSTANT)

public:
    struct Services {
        UrlOpener& urlOpener;
        Pasteboard& pasteboard;
        Scheduler& scheduler;
        DonationView::Settings settings;
    };

    static constexpr double copiedToastSeconds = 1.8;

    explicit DonationModel(Services services, QObject* parent = nullptr);

    double customAmount() const { return customAmount_; }
    QString amountText() const;
    static QVariantList chips();
    QString donateLine() const { return DonationView::donateLine(customAmount_, link_); }
    bool hasLink() const { return link_.isValid(); }
    bool showCopiedToast() const { return showCopiedToast_; }
    QString creditLine() const { return DonationView::creditLine(services_.settings.makerCredit); }
    QString creditOnTwoLines() const { return DonationView::creditLine(services_.settings.makerCredit, true); }

    // What the user typed, read in the current locale; text that is not a
    // number leaves the amount as it was.
    Q_INVOKABLE void typeAmount(const QString& text);
    Q_INVOKABLE void chooseChip(double amount);
    Q_INVOKABLE void applyRounding();
    Q_INVOKABLE void donate();
    Q_INVOKABLE void copyLink();

signals:
    void amountChanged();
    void amountReplaced();
    void copiedChanged();

private:
    void setAmount(double amount);
    void setCopied(bool copied);

    Services services_;
    QUrl link_;
    double customAmount_ = DonationView::initialAmount;
    bool showCopiedToast_ = false;
};
