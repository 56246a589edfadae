# Turns a sayings collection into the SQLite database a target carries as its
# resource ":/MDB/_", the place the program looks for its embedded database.
function(vendarro_embed_collection target collection)
    get_filename_component(collection "${collection}" ABSOLUTE)
    set(db "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings/_")
    add_custom_command(
        OUTPUT "${db}"
        COMMAND vendarro-builddb "${collection}" "${db}" "${VENDARRO_UNIHAN_Readings}"
                "${VENDARRO_UNIHAN_Variants}"
        DEPENDS vendarro-builddb "${collection}" "${VENDARRO_UNIHAN_Readings}"
                "${VENDARRO_UNIHAN_Variants}"
        COMMENT "Building the sayings database for ${target}"
        VERBATIM)
    set_source_files_properties("${db}" PROPERTIES QT_RESOURCE_ALIAS "_" GENERATED TRUE)
    # Stored uncompressed: the program copies it out at every start.
    qt_add_resources(${target} "${target}_sayings"
        PREFIX "/MDB"
        BASE "${CMAKE_CURRENT_BINARY_DIR}/${target}_sayings"
        OPTIONS -no-compress
        FILES "${db}")
endfunction()
