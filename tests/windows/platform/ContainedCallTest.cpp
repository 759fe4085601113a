// The contained call: a call that returns gives its result; a fault of any kind ends in the frame with the
// result 1, nested or repeated, and the caller goes on with its registers and floating-point state as they were.
#include <gtest/gtest.h>

#include <windows.h>

#include <cfenv>
#include <cstdint>

#include "platform/win32/ContainedCall.h"

// Written out below for each processor: a callee that changes the registers a callee must keep (and on x86 the
// x87 stack and control word) and then faults; and a caller that sets those registers to
// known values around a contained call and gives a bit for each one that came back changed.
extern "C" HRESULT WINAPI test_ClobberAndFault(HANDLE);
extern "C" uint32_t test_CallKeepsRegisters(HRESULT(WINAPI* function)(HANDLE));
// And a callee with an exception handler of its own, test_CountingHandler, that faults inside its frame.
extern "C" HRESULT WINAPI test_FaultInsideAFrameOfItsOwn(HANDLE);

namespace {
int g_searches = 0;
int g_unwinds = 0;
} // namespace

extern "C" EXCEPTION_DISPOSITION test_CountingHandler(EXCEPTION_RECORD* record, void*, CONTEXT*, void*)
{
    ++(record->ExceptionFlags & EXCEPTION_UNWIND ? g_unwinds : g_searches);
    return ExceptionContinueSearch;
}

extern "C" HRESULT test_CallContained(HRESULT(WINAPI* function)(HANDLE), HANDLE argument)
{
    return pv::CallContained(function, argument);
}

#if defined(__x86_64__)
// Bits: RBX, RBP, RSI, RDI, R12, R13, R14, R15. The callee saves them as a real one does, with unwind data:
// the system's unwinding brings them back.
asm(R"(
    .text
    .globl test_ClobberAndFault
    .def test_ClobberAndFault; .scl 2; .type 32; .endef
    .seh_proc test_ClobberAndFault
test_ClobberAndFault:
    pushq %rbx
    .seh_pushreg %rbx
    pushq %rbp
    .seh_pushreg %rbp
    pushq %rsi
    .seh_pushreg %rsi
    pushq %rdi
    .seh_pushreg %rdi
    pushq %r12
    .seh_pushreg %r12
    pushq %r13
    .seh_pushreg %r13
    pushq %r14
    .seh_pushreg %r14
    pushq %r15
    .seh_pushreg %r15
    subq $8, %rsp
    .seh_stackalloc 8
    .seh_endprologue
    movq $-1, %rbx
    movq $-1, %rbp
    movq $-1, %rsi
    movq $-1, %rdi
    movq $-1, %r12
    movq $-1, %r13
    movq $-1, %r14
    movq $-1, %r15
    xorl %eax, %eax
    movl %eax, (%rax)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbp
    popq %rbx
    ret
    .seh_endproc

    .globl test_FaultInsideAFrameOfItsOwn
    .def test_FaultInsideAFrameOfItsOwn; .scl 2; .type 32; .endef
    .seh_proc test_FaultInsideAFrameOfItsOwn
test_FaultInsideAFrameOfItsOwn:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_handler test_CountingHandler, @except, @unwind
    .seh_endprologue
    xorl %eax, %eax
    movl %eax, (%rax)
    nop
    addq $40, %rsp
    ret
    .seh_endproc

    .globl test_CallKeepsRegisters
    .def test_CallKeepsRegisters; .scl 2; .type 32; .endef
    .seh_proc test_CallKeepsRegisters
test_CallKeepsRegisters:
    pushq %rbx
    .seh_pushreg %rbx
    pushq %rbp
    .seh_pushreg %rbp
    pushq %rsi
    .seh_pushreg %rsi
    pushq %rdi
    .seh_pushreg %rdi
    pushq %r12
    .seh_pushreg %r12
    pushq %r13
    .seh_pushreg %r13
    pushq %r14
    .seh_pushreg %r14
    pushq %r15
    .seh_pushreg %r15
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq $0x1111, %rbx
    movq $0x2222, %rbp
    movq $0x3333, %rsi
    movq $0x4444, %rdi
    movq $0x5555, %r12
    movq $0x6666, %r13
    movq $0x7777, %r14
    movq $0x8888, %r15
    xorl %edx, %edx
    call test_CallContained
    xorl %eax, %eax
    cmpq $0x1111, %rbx
    je 1f
    orl $1, %eax
1:  cmpq $0x2222, %rbp
    je 2f
    orl $2, %eax
2:  cmpq $0x3333, %rsi
    je 3f
    orl $4, %eax
3:  cmpq $0x4444, %rdi
    je 4f
    orl $8, %eax
4:  cmpq $0x5555, %r12
    je 5f
    orl $16, %eax
5:  cmpq $0x6666, %r13
    je 6f
    orl $32, %eax
6:  cmpq $0x7777, %r14
    je 7f
    orl $64, %eax
7:  cmpq $0x8888, %r15
    je 8f
    orl $128, %eax
8:  addq $40, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbp
    popq %rbx
    ret
    .seh_endproc
)");
#elif defined(__i386__)
// Bits: EBX, ESI, EDI, EBP, and the thread's chain of exception records at fs:[0]. The callee faults in the
// middle of its work, with nothing of the caller's kept anywhere but in the caller.
asm(R"(
    .text
    .globl _test_ClobberAndFault@4
    .def _test_ClobberAndFault@4; .scl 2; .type 32; .endef
_test_ClobberAndFault@4:
    movl $-1, %ebx
    movl $-1, %esi
    movl $-1, %edi
    movl $-1, %ebp
    fld1
    fld1
    fld1
    fld1
    fld1
    fld1
    fld1
    fld1
    pushl $0x0F7F
    fldcw (%esp)
    xorl %eax, %eax
    movl %eax, (%eax)
    ret $4

    .globl _test_FaultInsideAFrameOfItsOwn@4
    .def _test_FaultInsideAFrameOfItsOwn@4; .scl 2; .type 32; .endef
_test_FaultInsideAFrameOfItsOwn@4:
    pushl $_test_CountingHandler
    pushl %fs:0
    movl %esp, %fs:0
    xorl %eax, %eax
    movl %eax, (%eax)
    popl %ecx
    movl %ecx, %fs:0
    popl %ecx
    ret $4

    .globl _test_CallKeepsRegisters
    .def _test_CallKeepsRegisters; .scl 2; .type 32; .endef
_test_CallKeepsRegisters:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %fs:0
    movl 8(%ebp), %eax
    pushl %ebp
    movl $0x1111, %ebx
    movl $0x2222, %esi
    movl $0x3333, %edi
    movl $0x4444, %ebp
    pushl $0
    pushl %eax
    call _test_CallContained
    addl $8, %esp
    xorl %eax, %eax
    cmpl $0x1111, %ebx
    je 1f
    orl $1, %eax
1:  cmpl $0x2222, %esi
    je 2f
    orl $2, %eax
2:  cmpl $0x3333, %edi
    je 3f
    orl $4, %eax
3:  cmpl $0x4444, %ebp
    je 4f
    orl $8, %eax
4:  popl %ebp
    movl %fs:0, %ecx
    cmpl -16(%ebp), %ecx
    je 5f
    orl $16, %eax
5:  leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
#endif

namespace {

int* volatile g_nowhere = nullptr;
volatile int g_zero = 0;

HRESULT WINAPI ReturnsItsArgument(HANDLE argument)
{
    return static_cast<HRESULT>(reinterpret_cast<INT_PTR>(argument));
}

HRESULT WINAPI WritesToNull(HANDLE)
{
    *g_nowhere = 1;
    return 0;
}

HRESULT WINAPI DividesByZero(HANDLE)
{
    return 10 / g_zero;
}

HRESULT WINAPI RaisesAnError(HANDLE)
{
    RaiseException(0xE0000001, 0, 0, nullptr);
    return 0;
}

// A handler that returned to the dispatcher to resume would be refused here.
HRESULT WINAPI RaisesAnErrorThatCannotBeContinued(HANDLE)
{
    RaiseException(0xE0000002, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}

// The inner frame contains its own fault and leaves the chain as it found it, so the outer one gets the next.
HRESULT WINAPI ContainsAFaultThenFaults(HANDLE)
{
    if (pv::CallContained(WritesToNull, nullptr) != 1)
        return 7;
    *g_nowhere = 2;
    return 0;
}

TEST(ContainedCall, ACallThatReturnsGivesItsResult)
{
    EXPECT_EQ(pv::CallContained(ReturnsItsArgument, reinterpret_cast<HANDLE>(0x1234)), 0x1234);
    EXPECT_EQ(pv::CallContained(ReturnsItsArgument, nullptr), S_OK);
    EXPECT_EQ(test_CallKeepsRegisters(ReturnsItsArgument), 0u);
}

TEST(ContainedCall, AFaultOfAnyKindEndsInTheFrameWithTheResultOne)
{
    struct Case
    {
        const char* name;
        HRESULT(WINAPI* function)(HANDLE);
    };
    const Case cases[] = {{"access violation", WritesToNull},
                          {"division by zero", DividesByZero},
                          {"raised error", RaisesAnError},
                          {"noncontinuable error", RaisesAnErrorThatCannotBeContinued},
                          {"nested contained fault, then a fault", ContainsAFaultThenFaults}};
    // Each one many times over: a frame that left anything behind on the stack or in the chain would not last.
    for (int round = 0; round < 200; ++round)
        for (const Case& c : cases)
            ASSERT_EQ(pv::CallContained(c.function, nullptr), 1) << c.name << ", round " << round;
}

// As the system's own handlers do: a frame between the fault and the contained call that holds something (a
// lock, a finally block) is told that it is unwound, after it was asked and declined.
TEST(ContainedCall, TheFramesInBetweenAreUnwound)
{
    g_searches = g_unwinds = 0;
    EXPECT_EQ(pv::CallContained(test_FaultInsideAFrameOfItsOwn, nullptr), 1);
    EXPECT_EQ(g_searches, 1);
    EXPECT_EQ(g_unwinds, 1);
}

TEST(ContainedCall, TheCallerGoesOnWithItsRegistersAndFloatingPointStateAsTheyWere)
{
    // A rounding other than the default one, which a reset of the x87 unit would also give.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_EQ(test_CallKeepsRegisters(test_ClobberAndFault), 0u);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
    // On x86 the callee left the x87 stack full: the caller's arithmetic would give NaN.
    volatile double half = 0.5;
    EXPECT_EQ(half * 3.0, 1.5);
}

} // namespace
