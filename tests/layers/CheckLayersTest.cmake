# The layer check's own test (cmake -DSOURCE_DIR=... -DWORK_DIR=... -P CheckLayersTest.cmake): a small tree that
# follows the layers passes, the same tree with one include against them fails and names that include, and the
# real tree passes.
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckLayers.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(base ${WORK_DIR}/base)

# The tree that passes: every layer, each include of a form the check must read and allow.
function(put tree file content)
    get_filename_component(folder ${tree}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${tree}/${file} "${content}")
endfunction()
put(${base} platform/Archive.h "#pragma once\n#include <cstdint>\n#include \"StringUtil.h\"\n")
put(${base} platform/StringUtil.h "#pragma once\n#include <string>\n")
put(${base} platform/win32/Window.h "#pragma once\n#include <windows.h>\n#include \"../Archive.h\"\n")
put(${base} platform/Module_win.cpp "#include \"win32/Window.h\"\n")
put(${base} model/Settings.h "#pragma once\n#include \"../platform/Archive.h\"\n")
put(${base} controls/Picker.h "#pragma once\n#include \"../platform/win32/Window.h\"\n")
put(${base} controls/Picker_win.cpp "#include \"Picker.h\"\n")
put(${base} controls/Palette.cpp "#include \"../platform/StringUtil.h\"\n")
put(${base} generate/Page.cpp "#include \"model/Settings.h\"\n#if 1\n  #  include <platform/Archive.h>\n#endif\n#include <vector>\n")
put(${base} publish/PublishFolders.h "#pragma once\n#include \"../platform/StringUtil.h\"\n")
put(${base} publish/Picture_win.cpp "#include \"../model/Settings.h\"\n#include \"../platform/win32/Window.h\"\n")
put(${base} editor/Sheet.h "#pragma once\n#include \"../controls/Picker.h\"\n#include \"../model/Settings.h\"\n#include \"../resources/resource.h\"\n")
put(${base} resources/resource.h "#pragma once\n")
put(${base} resources/Tabulon.rc "#include <windows.h>\n#include \"resource.h\"\n")
put(${base} extension/PagevaneExtension.h "#pragma once\n#include \"../model/Settings.h\"\n")
put(${base} extension/Exports_win.cpp "#include \"PagevaneExtension.h\"\n#include \"../editor/Sheet.h\"\n#include \"../generate/Page.h\"\n#include \"../platform/win32/Window.h\"\n")
put(${base} host/main.cpp "#include \"../extension/PagevaneExtension.h\"\n#include \"../publish/PublishFolders.h\"\n#include \"../model/Settings.h\"\n#include \"../platform/StringUtil.h\"\n#include \"../platform/win32/Window.h\"\n")
put(${base} tests/HostTest.cpp "#include \"../host/main.cpp\"\n")

set(failures 0)
function(run tree result errors)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
        RESULT_VARIABLE code ERROR_VARIABLE text OUTPUT_QUIET)
    set(${result} ${code} PARENT_SCOPE)
    set(${errors} "${text}" PARENT_SCOPE)
endfunction()
function(expect ok what)
    if(ok)
        message(STATUS "ok   ${what}")
    else()
        message(STATUS "FAIL ${what}\n${ARGN}")
        math(EXPR n "${failures} + 1")
        set(failures ${n} PARENT_SCOPE)
    endif()
endfunction()

function(passes what tree)
    run(${tree} code errors)
    if(code STREQUAL "0")
        expect(TRUE "${what} passes")
    else()
        expect(FALSE "${what} passes" "${errors}")
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()
passes("the tree that follows the layers" ${base})
passes("the real tree" ${SOURCE_DIR})

# A case: the base tree with FILE written as CONTENT (@TREE@ is the case's tree) fails, naming WHERE.
set(number 0)
function(fails_on what file where content)
    math(EXPR n "${number} + 1")
    set(number ${n} PARENT_SCOPE)
    set(tree ${WORK_DIR}/case${n})
    file(COPY ${base}/ DESTINATION ${tree})
    string(REPLACE "@TREE@" "${tree}" content "${content}")
    put(${tree} ${file} "${content}")
    run(${tree} code errors)
    string(FIND "${errors}" "  ${where} " at)
    if(NOT code STREQUAL "0" AND NOT at EQUAL -1)
        set(ok TRUE)
    else()
        set(ok FALSE)
    endif()
    expect(${ok} "fails on ${what}" "exit ${code}, expected a fault at ${where}:\n${errors}")
    set(failures ${failures} PARENT_SCOPE)
endfunction()

fails_on("an absolute path across the layers" generate/Page.cpp generate/Page.cpp:1
    [=[#include "@TREE@/extension/PagevaneExtension.h"
]=])
fails_on("a path from the root across the layers" model/Settings.h model/Settings.h:2
    [=[#pragma once
#include "editor/Sheet.h"
]=])
fails_on("a path from the root to a file the tree does not have" model/Settings.h model/Settings.h:1
    [=[#include "generate/Missing.h"
]=])
fails_on("model/ including platform/win32/" model/Settings.h model/Settings.h:2
    [=[#pragma once
#include "../platform/win32/Window.h"
]=])
fails_on("an indented include inside #if" generate/Page.cpp generate/Page.cpp:3
    [=[#include "../model/Settings.h"
#if defined(TABULON_PREVIEW)
    #include "../extension/PagevaneExtension.h"
#endif
]=])
fails_on("a back-arrow in extension/" extension/Exports_win.cpp extension/Exports_win.cpp:2
    [=[#include "PagevaneExtension.h"
#include "../host/main.cpp"
]=])
fails_on("host/ including editor/" host/main.cpp host/main.cpp:2
    [=[#include "../extension/PagevaneExtension.h"
#include "../editor/Sheet.h"
]=])
fails_on("host/ including more of extension/ than the shared header" host/main.cpp host/main.cpp:1
    [=[#include "../extension/Exports_win.cpp"
]=])
fails_on("a spaced include in angle brackets from the root" model/Settings.h model/Settings.h:1
    [=[# include <extension/PagevaneExtension.h>
]=])
fails_on("an include continued on the next line" generate/Page.cpp generate/Page.cpp:1
    "#include \\\n  \"../extension/PagevaneExtension.h\"\n")
fails_on("a comment inside the directive" generate/Page.cpp generate/Page.cpp:1
    [=[#/* the object */include /* its header */ "../extension/PagevaneExtension.h"
]=])
fails_on("a path that passes through an allowed folder" generate/Page.cpp generate/Page.cpp:1
    [=[#include "../model/../extension/PagevaneExtension.h"
]=])
fails_on("a path with backslashes" generate/Page.cpp generate/Page.cpp:1
    [=[#include "..\extension\PagevaneExtension.h"
]=])
fails_on("include_next" controls/Palette.cpp controls/Palette.cpp:1
    [=[#include_next "../model/Settings.h"
]=])
fails_on("a name given by a macro" generate/Page.cpp generate/Page.cpp:2
    [=[#define OBJECT_HEADER "../extension/PagevaneExtension.h"
#include OBJECT_HEADER
]=])
fails_on("a path out of the tree" model/Settings.h model/Settings.h:1
    [=[#include "../../elsewhere/model/Settings.h"
]=])
fails_on("a portable source of platform/ including platform/win32/" platform/Archive.cpp platform/Archive.cpp:1
    [=[#include "win32/Window.h"
]=])
fails_on("a portable source of controls/ including platform/win32/" controls/Palette.cpp controls/Palette.cpp:1
    [=[#include "../platform/win32/Window.h"
]=])
fails_on("controls/ including the settings" controls/Picker_win.cpp controls/Picker_win.cpp:2
    [=[#include "Picker.h"
#include "../model/Settings.h"
]=])
fails_on("platform/win32/ including editor/" platform/win32/Dialog.cpp platform/win32/Dialog.cpp:1
    [=[#include "../../editor/Sheet.h"
]=])
fails_on("a sibling layer" editor/Sheet.cpp editor/Sheet.cpp:1
    [=[#include "../generate/Page.h"
]=])
fails_on("a folder of sources that is no layer" util/Helper.cpp util/
    [=[#include "../model/Settings.h"
]=])
string(ASCII 239 187 191 byte_order_mark)
fails_on("an include on a first line after a byte-order mark" model/Settings.h model/Settings.h:1
    "${byte_order_mark}#include \"../editor/Sheet.h\"\n")

if(failures GREATER 0)
    message(FATAL_ERROR "layer check: ${failures} failed")
endif()
message(STATUS "layer check: all passed")
