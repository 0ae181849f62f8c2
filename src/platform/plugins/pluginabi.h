#pragma once

/* The binary interface between the program and its plugins ("Assistenten"), shared objects that lie
 * in plugins/<name>/<name>.so below the program folder. Plain C, so that a plugin can be written in
 * any language that can export C symbols. */

#ifdef __cplusplus
extern "C" {
#endif

/* The name of the ELF section that carries a plugin's build text ("2.0.0.10"), the counterpart of a
 * file version: the program reads it from the file without loading the plugin. */
#define KVR_PLUGIN_BUILD_SECTION ".kvr_build"

/* Placed once in a plugin's sources: KVR_PLUGIN_BUILD("2.0.0.10"); */
#define KVR_PLUGIN_BUILD(text)                                                                               \
    __attribute__((section(KVR_PLUGIN_BUILD_SECTION), used)) static const char kvr_plugin_build[] = text

#ifdef __cplusplus
}
#endif
