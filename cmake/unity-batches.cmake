# Unity batches cut folder by folder: each batch holds up to
# KTR_UNITY_BATCH_SIZE files of one folder, in name order, so a file added
# to one folder never moves the files of another into a new batch. The files
# of a batch share one translation unit: a name local to a file (anonymous
# namespace, static, macro) must not repeat in its folder.
set(KTR_UNITY_BATCH_SIZE 8)

# An optional second argument gives the target's own batch size.
function(ktr_unity_batches target)
  if(NOT KTR_UNITY_BUILD)
    return()
  endif()
  set(size ${KTR_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  list(SORT sources)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${base})
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${size}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Inside a batch every file is an included one: GCC's warning on types of
  # the anonymous namespace in included files, meant for headers, is off.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
