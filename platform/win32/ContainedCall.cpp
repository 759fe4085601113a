// The frame that contains a fault raised inside a library call (ContainedCall.h).
//
// GCC has no __try/__except, so the frame is written out by hand, once for each way Windows finds the handlers
// of a fault: from unwind tables on x64, from a chain of records on the stack on x86. Either way the handler
// first unwinds the frames inside this one, as the system's own scope handler would, and then resumes after
// the call with the result 1, with the caller's callee-saved registers as they were.
#include "ContainedCall.h"

#if defined(__x86_64__)

// A small function whose unwind data names the handler; its handler unwinds to the resume label, and the
// callee-saved registers come back through the normal unwinding of the frames in between.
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

#elif defined(__i386__)

// The function links a record {next, handler} into the thread's chain at fs:[0] for the time of the call and
// takes it out again on both ways back. The callee may have changed EBX, ESI, EDI and EBP and left the x87
// stack in use when it faulted: they come back from this frame's own stack, with the caller's x87 control word.
//
//   EBP-4..-12  the caller's EBX, ESI, EDI     EBP-16  the caller's x87 control word
//   EBP-20      the handler                    EBP-24  the next record: the record is at EBP-24
//
// The handler never returns to the dispatcher once it has decided: a fault that cannot be continued (a
// noncontinuable exception) would be refused. It unwinds the records inside this one through RtlUnwind, which
// keeps none of EBX, ESI and EDI (pv_UnwindTo keeps them), then drops the dispatcher's frames and resumes at
// the fault label with the stack pointer at the record.
extern "C" HRESULT pv_CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument);
extern "C" void pv_UnwindTo(void* frame, EXCEPTION_RECORD* record);
extern "C" [[noreturn]] void pv_ResumeAfterFault(void* frame);
extern "C" EXCEPTION_DISPOSITION pv_ContainFault(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                 void* dispatcher);

asm(R"(
    .text
    .globl _pv_CallContained
    .def _pv_CallContained; .scl 2; .type 32; .endef
_pv_CallContained:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $4, %esp
    fnstcw (%esp)
    pushl $_pv_ContainFault
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
.Lpv_contained_done:
    movl -24(%ebp), %ecx
    movl %ecx, %fs:0
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
.Lpv_contained_fault:
    leal 24(%esp), %ebp
    fninit
    fldcw -16(%ebp)
    movl $1, %eax
    jmp .Lpv_contained_done

    .globl _pv_ResumeAfterFault
    .def _pv_ResumeAfterFault; .scl 2; .type 32; .endef
_pv_ResumeAfterFault:
    movl 4(%esp), %esp
    jmp .Lpv_contained_fault

    .globl _pv_UnwindTo
    .def _pv_UnwindTo; .scl 2; .type 32; .endef
_pv_UnwindTo:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $0
    pushl 12(%ebp)
    pushl $.Lpv_unwound
    pushl 8(%ebp)
    call *__imp__RtlUnwind@16
.Lpv_unwound:
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" EXCEPTION_DISPOSITION pv_ContainFault(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*)
{
    if (record->ExceptionFlags & EXCEPTION_UNWIND)
        return ExceptionContinueSearch;
    pv_UnwindTo(frame, record);
    pv_ResumeAfterFault(frame);
}

#else
#error "ContainedCall.cpp knows the exception frames of x64 and x86 only"
#endif

namespace pv {

HRESULT CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument)
{
    return pv_CallContained(function, argument);
}

} // namespace pv
