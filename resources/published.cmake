# The published files made at build time: the runtime script assembled from its parts (runtime/assemble.cmake),
# the alert plug-in minified, and beside pagevane.exe the host's own scripts (jQuery and the util plug-in).
include(${CMAKE_SOURCE_DIR}/runtime/assemble.cmake)
set(node_dir ${CMAKE_SOURCE_DIR}/node_modules)
set(terser ${node_dir}/.bin/terser)
set(runtime_out ${TABULON_GENERATED_DIR}/pv.tabulon.php)
set(alert_out ${TABULON_GENERATED_DIR}/alert.min.js)
if(NOT EXISTS ${terser} OR NOT EXISTS ${node_dir}/bootstrap/js/dist/alert.js OR NOT EXISTS ${node_dir}/jquery/dist/jquery.min.js)
    message(FATAL_ERROR "The npm packages of package.json are missing from node_modules: run scripts/install-deps")
endif()
set(util_out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/util.min.js)
set(jquery_out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/jquery-1.11.1.min.js)

add_custom_command(OUTPUT ${runtime_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${runtime_out} -P ${CMAKE_SOURCE_DIR}/runtime/assemble.cmake
    DEPENDS ${TABULON_RUNTIME_SOURCES} ${TABULON_RUNTIME_ENGLISH_CATALOGUE} ${CMAKE_SOURCE_DIR}/runtime/assemble.cmake
    COMMENT "Runtime script assembled from its parts, with a byte order mark and CR LF line ends"
    VERBATIM)
# Minified with compression and name mangling; the licence comment of the plug-in is kept.
foreach(plugin alert util)
    set(out ${TABULON_GENERATED_DIR}/${plugin}.min.js)
    if(plugin STREQUAL "util")
        set(out ${util_out})
    endif()
    add_custom_command(OUTPUT ${out}
        COMMAND ${terser} ${node_dir}/bootstrap/js/dist/${plugin}.js --compress --mangle --comments some
                --output ${out}
        DEPENDS ${node_dir}/bootstrap/js/dist/${plugin}.js ${CMAKE_SOURCE_DIR}/package-lock.json
        COMMENT "Minifying the Bootstrap ${plugin} plug-in"
        VERBATIM)
endforeach()
add_custom_command(OUTPUT ${jquery_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${node_dir}/jquery/dist/jquery.min.js ${jquery_out}
    DEPENDS ${node_dir}/jquery/dist/jquery.min.js
    COMMENT "The host's jQuery"
    VERBATIM)

add_custom_target(tabulon_published_files DEPENDS ${runtime_out} ${alert_out} ${util_out} ${jquery_out})
list(APPEND TABULON_RESOURCE_DEPENDS ${runtime_out} ${alert_out})
list(APPEND TABULON_RESOURCE_TARGETS tabulon_published_files)
