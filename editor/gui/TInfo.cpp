#include "TInfo.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TInfo::TInfo(EditorDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Informacje"));
    setFixedSize(202, 170);

    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("InfoB"));
    box->setGeometry(8, 8, 185, 129);
    auto* name = new QLabel(QStringLiteral("VelmoraZadev"), box);
    name->setObjectName(QStringLiteral("Nazwa"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(10);
    name->setFont(bold);
    name->move(48, 18);
    auto* version = new QLabel(QStringLiteral("Wersja 1.00"), box);
    version->setObjectName(QStringLiteral("Wersja"));
    version->move(64, 40);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setFlat(true);
    ok->setGeometry(76, 144, 49, 22);
    connect(ok, &QPushButton::clicked, this, &TInfo::OKClick);
}

void TInfo::OKClick() { accept(); }
