import random
import unittest

from labsimlib.keys import ScrambleError, scramble, unscramble


class ScramblerTest(unittest.TestCase):
    def test_known_vectors_undo(self):
        # digits drawn 9, and 1, 2, 9, for "XP" with the key phrase "abcdefgh"
        for text in ("xsybycc=", "zszNm8nGxw=="):
            self.assertEqual("XP", unscramble(text, "abcdefgh"))

    def test_client_scrambler_matches_vectors(self):
        draws = iter([1, 2, 9])
        self.assertEqual("zszNm8nGxw==", scramble("XP", "abcdefgh", lambda: next(draws)))

    def test_round_trip_with_a_key_longer_than_the_digest(self):
        rng = random.Random(7)
        for length in (0, 1, 2, 31, 32, 33, 40, 108, 200):
            text = "".join(chr(rng.randrange(32, 127)) for _ in range(length))
            self.assertEqual(text, unscramble(scramble(text, "4iAYjHy-", lambda: rng.randint(1, 9)), "4iAYjHy-"))
        self.assertEqual("", unscramble("", "abcdefgh"))

    def test_wrong_texts_are_refused(self):
        cases = {
            "not base64": "###",
            "group length 0": "zw==",  # complement of "0"
            "odd hex": "zs8=",  # "10" after complement: one group "0"
        }
        for name, text in cases.items():
            with self.subTest(name):
                with self.assertRaises(ScrambleError):
                    unscramble(text, "abcdefgh")


if __name__ == "__main__":
    unittest.main()
