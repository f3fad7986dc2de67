# corvane_unity_sources(TARGET BATCH_SIZE): compiles a target's .cpp files in batches, each batch
# one source that includes up to BATCH_SIZE files of one folder by their path in the checkout.
#
# Files compiled together share the work that every file of a folder repeats (the templates of
# the pages, the JSON and the coroutines instantiated and generated again): under the sanitizers
# eight files of a folder took a third of the time together that they took apart, and the cold
# build of the test tree on two cores halved. A batch keeps to one folder, so that a file added
# to a folder moves no other folder's batches (and their compiler cache stays good). CMake's own
# unity build includes the files by absolute path, which puts the checkout's folder into every
# object: a clone in another folder would miss the compiler cache for every batch.
#
# A file with compile definitions of its own is compiled alone: in a batch they would be lost.
# The names a file keeps to itself (its anonymous namespace, its `using namespace`) are seen by
# the files after it in its batch, so two files of a folder may not define one such name twice.
function(corvane_unity_sources target batch_size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(grouped "")
  set(folders "")
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${target_dir}/${source})
    endif()
    get_source_file_property(own_defs ${source} COMPILE_DEFINITIONS)
    if(own_defs)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(folder ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} ${rel})
    list(APPEND grouped ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(batches "")
  foreach(key ${folders})
    set(files ${files_${key}})
    list(SORT files)
    set(content "")
    set(count 0)
    set(index 0)
    foreach(rel ${files})
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL batch_size)
        file(CONFIGURE OUTPUT ${unity_dir}/${key}_${index}.cpp CONTENT "${content}")
        list(APPEND batches ${unity_dir}/${key}_${index}.cpp)
        math(EXPR index "${index} + 1")
        set(content "")
        set(count 0)
      endif()
    endforeach()
    if(count GREATER 0)
      file(CONFIGURE OUTPUT ${unity_dir}/${key}_${index}.cpp CONTENT "${content}")
      list(APPEND batches ${unity_dir}/${key}_${index}.cpp)
    endif()
  endforeach()
  # The files stay in the target (IDEs and the moc scan see them) but are compiled only through
  # their batch.
  if(grouped)
    set_source_files_properties(${grouped} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # GCC takes the files a batch includes for headers, and warns of a type of a file's anonymous
  # namespace used in a coroutine's frame or a class of that file as if a header had done it.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
