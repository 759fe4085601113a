// CButton: push buttons, check boxes and radio buttons, one-line forwards of the BM_ messages.
//
// The forwards are written over a base: CButton wraps a handle, and CButtonT<CSubclassWindow> is a button
// that an object takes over (the colour picker).
#pragma once

#include "Window.h"

namespace pv {

template <class Base>
class CButtonT : public Base
{
public:
    using Base::Base;
    using Base::Send;
    int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int state) const { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

typedef CButtonT<CWindow> CButton;

} // namespace pv
