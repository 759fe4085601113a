// The Style page. Its controls come with the colour pickers and the font list; until then it exchanges
// nothing, so its settings go back exactly as they came in.
#include "StylePage.h"

#include "../resources/resource.h"
#include "HelpDocument.h"

CStylePage::CStylePage() : CPropertyPage(IDD_STYLE) {}

void CStylePage::OnHelp()
{
    OpenHelpDocument();
}
