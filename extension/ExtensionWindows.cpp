// The operations of the page object that take Windows types.
#include <windows.h>

#include "PagevaneExtension.h"

void CPagevaneExtension::Move(const RECT* rect)
{
    if (rect == nullptr)
        return;
    m_rcPosition.left = rect->left;
    m_rcPosition.top = rect->top;
    m_rcPosition.right = rect->right;
    m_rcPosition.bottom = rect->bottom;
    m_bPositionSet = true;
}
