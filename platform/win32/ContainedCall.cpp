// The frame that contains a fault raised inside a library call (ContainedCall.h).
//
// GCC has no __try/__except, so the frame is written out with its unwind data: a small function whose
// exception handler catches whatever the call lets escape and resumes after the call with the result 1. The
// handler unwinds to the resume label as the system's own scope handler would; callee-saved registers come
// back through the normal unwinding of the frames in between.
#include "ContainedCall.h"

extern "C" HRESULT pv_CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument);
extern "C" void pv_CallContainedResume();
extern "C" EXCEPTION_DISPOSITION pv_ContainFault(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                 DISPATCHER_CONTEXT* dispatcher);

asm(R"(
    .text
    .globl pv_CallContained
    .def pv_CallContained; .scl 2; .type 32; .endef
    .seh_proc pv_CallContained
pv_CallContained:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_handler pv_ContainFault, @except
    .seh_endprologue
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    nop
    .globl pv_CallContainedResume
pv_CallContainedResume:
    addq $40, %rsp
    ret
    .seh_endproc
)");

extern "C" EXCEPTION_DISPOSITION pv_ContainFault(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                 DISPATCHER_CONTEXT* dispatcher)
{
    if (record->ExceptionFlags & EXCEPTION_UNWIND)
        return ExceptionContinueSearch;
    // Does not return: execution goes on at the resume label with RAX = 1.
    RtlUnwindEx(frame, reinterpret_cast<void*>(&pv_CallContainedResume), record, reinterpret_cast<void*>(1),
                context, dispatcher->HistoryTable);
    return ExceptionContinueSearch;
}

namespace pv {

HRESULT CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument)
{
    return pv_CallContained(function, argument);
}

} // namespace pv
