// Writes the standard sRGB colour profile (built by Little CMS) to the file given on the command line.
#include <cstdio>

#include <lcms2.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: srgbprofile FILE\n");
        return 2;
    }
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    if (profile == nullptr) {
        std::fprintf(stderr, "srgbprofile: cannot create the sRGB profile\n");
        return 1;
    }
    const bool written = cmsSaveProfileToFile(profile, argv[1]) != 0;
    cmsCloseProfile(profile);
    if (!written) {
        std::fprintf(stderr, "srgbprofile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
