# The runtime's source: one file per class, in the order the published pv.tabulon.php holds them. Each file opens
# with its own "<?php" line so that it reads as PHP on its own; the published file keeps only the first one.
set(TABULON_RUNTIME_PARTS Tabulon TabulonErrorGuard TabulonHtml TabulonUnreachable TabulonDatabase TabulonRequest
    TabulonTable TabulonValueCheck TabulonMessages TabulonRefusal TabulonAccess TabulonPart TabulonListing
    TabulonRecordForm TabulonSaving)
set(TABULON_RUNTIME_SOURCES)
foreach(part ${TABULON_RUNTIME_PARTS})
    list(APPEND TABULON_RUNTIME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${part}.php)
endforeach()

# Run as a script (cmake -DOUT=... [-DSOURCE_DIR=...] -P assemble.cmake) it writes the published file to OUT: the
# parts joined by a blank line (each ends with a line end), as UTF-8 with a byte order mark and CR LF line ends, whatever line ends and marks
# the working copy holds. SOURCE_DIR, by default this folder, lets a test assemble another revision's sources.
if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT DEFINED OUT)
        message(FATAL_ERROR "assemble.cmake: -DOUT=<published file> is missing")
    endif()
    if(NOT DEFINED SOURCE_DIR)
        set(SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
    endif()
    string(ASCII 239 187 191 bom)
    set(text "<?php")
    foreach(part ${TABULON_RUNTIME_PARTS})
        file(READ "${SOURCE_DIR}/${part}.php" body)
        string(FIND "${body}" "${bom}" at)
        if(at EQUAL 0)
            string(SUBSTRING "${body}" 3 -1 body)
        endif()
        string(REPLACE "\r\n" "\n" body "${body}")
        string(REPLACE "\r" "\n" body "${body}")
        string(FIND "${body}" "<?php\n" at)
        if(NOT at EQUAL 0)
            message(FATAL_ERROR "assemble.cmake: ${part}.php does not start with a line of its own holding <?php")
        endif()
        string(SUBSTRING "${body}" 6 -1 body)
        string(APPEND text "\n${body}")
    endforeach()
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${OUT}.part" "${bom}${text}")
    file(RENAME "${OUT}.part" "${OUT}")
endif()
