#include "TInfo.h"

#include "TGlowna.h"

TInfo::TInfo(TGlowna& main, PlayerDialogs& dialogs)
    : QDialog(&main), m_main(main), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("VelmoraPlayer"));
    setFixedSize(220, 202);
}
