"""The lab simulator: every service of the photo lab on loopback, for tests and for a local first order."""
