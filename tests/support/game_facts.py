"""The game's facts that the harnesses compare against (shapes, colours, texts), read from
game_facts.json, which the Python and the JavaScript harnesses share and a unit test holds
against the game's own definitions."""

import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_facts.json"),
          encoding="utf-8") as facts_file:
    FACTS = json.load(facts_file)
