# Turns a sayings collection into the SQLite databases a target carries: the sayings
# as its resource ":/MDB/_", the place the program looks for its embedded database,
# the search's tables as ":/MDB/search", and the full list as that database gives it
# as ":/MDB/list".
function(vendarro_embed_collection target collection)
    get_filename_component(collection "${collection}" ABSOLUTE)
    set(db "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings/_")
    set(search_db "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings/search")
    set(list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings/list")
    add_custom_command(
        OUTPUT "${db}" "${search_db}" "${list}"
        COMMAND vendarro-builddb "${collection}" "${db}" "${search_db}"
                "${VENDARRO_UNIHAN_Readings}" "${VENDARRO_UNIHAN_Variants}" "${list}"
        DEPENDS vendarro-builddb "${collection}" "${VENDARRO_UNIHAN_Readings}"
                "${VENDARRO_UNIHAN_Variants}"
        COMMENT "Building the sayings database for ${target}"
        VERBATIM)
    set_source_files_properties("${db}" PROPERTIES QT_RESOURCE_ALIAS "_" GENERATED TRUE)
    set_source_files_properties("${search_db}" PROPERTIES QT_RESOURCE_ALIAS "search" GENERATED TRUE)
    set_source_files_properties("${list}" PROPERTIES QT_RESOURCE_ALIAS "list" GENERATED TRUE)
    # Stored uncompressed: the program copies the sayings out at every start, and the
    # search reads its tables, and the result set the full list, where they lie.
    qt_add_resources(${target} "${target}_sayings"
        PREFIX "/MDB"
        BASE "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings"
        OPTIONS -no-compress
        FILES "${db}" "${search_db}" "${list}")
endfunction()
