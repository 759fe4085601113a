# Run as a script (cmake -DCHROMIUM=... -DSOURCE=page.html -DOUTPUT=file.pdf -DWORK=folder -P print.cmake):
# prints the page to a PDF with headless Chromium and fails unless a PDF came out.
set(profile ${WORK}/chromium-profile)
file(REMOVE_RECURSE ${profile})
file(REMOVE ${OUTPUT}.tmp)
# A profile of its own, nothing fetched or synchronised; --no-sandbox as the build may run as root.
execute_process(
    COMMAND ${CHROMIUM} --headless --disable-gpu --no-sandbox --no-first-run --disable-background-networking
        --disable-component-update --disable-sync --user-data-dir=${profile} --no-pdf-header-footer
        --print-to-pdf=${OUTPUT}.tmp file://${SOURCE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 300)
file(REMOVE_RECURSE ${profile})
set(head "")
if(EXISTS ${OUTPUT}.tmp)
    file(READ ${OUTPUT}.tmp head LIMIT 5 HEX)
endif()
if(NOT result EQUAL 0 OR NOT head STREQUAL "255044462d")  # "%PDF-"
    file(REMOVE ${OUTPUT}.tmp)
    message(FATAL_ERROR "Chromium did not print ${SOURCE} (${result}):\n${output}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
