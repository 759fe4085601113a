// The Language page: the fifteen texts that the published page shows, one edit each.
#pragma once

#include <string>

#include "../model/Settings.h"
#include "../platform/win32/PropertyPage.h"

// The page's copies of the texts are its base; Properties fills and reads them.
class CLanguagePage : public pv::CPropertyPage, public PvLabelSettings
{
public:
    CLanguagePage();

protected:
    void DoDataExchange(pv::CDataExchange& dx) override;
    void OnHelp() override;
};
