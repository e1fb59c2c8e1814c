#!/usr/bin/env python3
"""Writes the database templates into assets/Templates.

Each template is an ini file: [HEADER] NM_FIELDS, one [FIELD_i] section per field and one section
per value list. ETemplate.txt, the template of the Example database, lies in Templates itself;
the others lie in one folder per group. "Club members.txt" is written the way templates made on
Windows arrive, in Windows-1252 with CR LF line ends; the others are UTF-8 with LF. Every run
writes the same bytes. AINCREMENT_START is an automatic number's counter, the number last given:
each new record gets the counter stepped once, so a field that numbers from 1 starts at 0. Run from
anywhere:
    python3 tools/assets/make_templates.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Templates")


def text(name, length, **extra):
    return dict(NAME=name, TYPE="Text", SUBTYPE="General", LENGTH=length, **extra)


def typed(name, kind, subtype=None, **extra):
    f = dict(NAME=name, TYPE=kind, **extra)
    if subtype:
        f["SUBTYPE"] = subtype
    return f


def template(title, fields, lists):
    """The ini text of a template: a comment line, the header, the fields, the value lists."""
    lines = ["; " + title, "[HEADER]", "NM_FIELDS=%d" % len(fields)]
    for i, f in enumerate(fields, 1):
        lines += ["", "[FIELD_%d]" % i]
        lines += ["%s=%s" % (k, v) for k, v in f.items()]
    for name, values in lists.items():
        lines += ["", "[%s]" % name]
        lines += ["%d=%s" % (i, v) for i, v in enumerate(values, 1)]
    return lines


COUNTRIES = ["Australia", "Austria", "Belgium", "Canada", "Denmark", "Finland", "France", "Germany",
             "Ireland", "Italy", "Netherlands", "New Zealand", "Norway", "Portugal", "Spain", "Sweden",
             "Switzerland", "United Kingdom", "United States"]

CONTACT_FIELDS = [
    text("Last name", 40, SORT_INDEX=1, SHOW_WITH_FIELD="First name", SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1,
         FLYTEXT="The family name; the cards are sorted by it"),
    text("First name", 40, SHOW_ON_PREVIEW=1),
    text("Company", 60, SORT_INDEX=2, SHOW_ON_PREVIEW=1),
    text("City", 40, SORT_INDEX=3, SHOW_ON_PREVIEW=1),
    text("Street", 60),
    text("Postcode", 12),
    text("Country", 40, LISTITEMS="Countries", SHOW_ON_PREVIEW=1),
    typed("Phone", "Text", "Phone", LENGTH=30, SHOW_ON_PREVIEW=1),
    typed("Mobile", "Text", "Phone", LENGTH=30, SHOW_ON_PREVIEW=1),
    typed("Email", "Text", "Email", LENGTH=80, SHOW_ON_PREVIEW=1),
    typed("Web", "Text", "Web", LENGTH=100),
    typed("Birthday", "Date", SHOW_ON_PREVIEW=1),
    text("Category", 30, LISTITEMS="Categories", DEFAULTTEXT="Friends"),
    typed("Favourite", "Text", "CheckBox"),
    typed("Number", "Numeric", "AutoIncrementing", AINCREMENT_START=0, AINCREMENT_STEP=1, AINCREMENT_DIRECTION="+",
          HIDE_ON_FORM=1),
    typed("Added", "Date", DEFAULTTEXT=1),
]
CONTACT_LISTS = {
    "Countries": COUNTRIES,
    "Categories": ["Family", "Friends", "Work", "Club", "Neighbours", "Services"],
}

BUSINESS_FIELDS = [
    text("Company", 60, SORT_INDEX=1, SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1),
    text("Contact person", 60, SORT_INDEX=2, SHOW_ON_PREVIEW=1),
    text("Position", 40, SHOW_ON_PREVIEW=1),
    text("Department", 40),
    text("City", 40, SORT_INDEX=3, SHOW_ON_PREVIEW=1),
    text("Street", 60),
    text("Postcode", 12),
    text("Country", 40, LISTITEMS="Countries"),
    typed("Phone", "Text", "Phone", LENGTH=30, SHOW_ON_PREVIEW=1),
    typed("Mobile", "Text", "Phone", LENGTH=30),
    typed("Fax", "Text", "Phone", LENGTH=30),
    typed("Email", "Text", "Email", LENGTH=80, SHOW_ON_PREVIEW=1),
    typed("Web", "Text", "Web", LENGTH=100),
    text("Relation", 30, LISTITEMS="Relations", DEFAULTTEXT="Customer", SHOW_ON_PREVIEW=1),
    typed("Customer number", "Numeric", "AutoIncrementing", AINCREMENT_START=10000, AINCREMENT_STEP=1,
          AINCREMENT_DIRECTION="+"),
    typed("Credit limit", "Numeric", "Currency"),
    typed("Discount", "Numeric", "Precent"),
    typed("Last contact", "Date", DEFAULTTEXT=1),
    typed("Newsletter", "Text", "CheckBox"),
]
BUSINESS_LISTS = {
    "Countries": COUNTRIES,
    "Relations": ["Customer", "Supplier", "Partner", "Prospect", "Press", "Former customer"],
}

# Written in Windows-1252: the accented letters of these lists are single bytes in the file.
CLUB_FIELDS = [
    text("Last name", 40, SORT_INDEX=1, SHOW_WITH_FIELD="First name", SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1),
    text("First name", 40, SHOW_ON_PREVIEW=1),
    text("Membership", 30, LISTITEMS="Membership", DEFAULTTEXT="Full member", SORT_INDEX=2, SHOW_ON_PREVIEW=1),
    text("Section", 30, LISTITEMS="Sections", SORT_INDEX=3, SHOW_ON_PREVIEW=1),
    typed("Member number", "Numeric", "AutoIncrementing", AINCREMENT_START=99, AINCREMENT_STEP=1,
          AINCREMENT_DIRECTION="+", SHOW_ON_PREVIEW=1),
    typed("Joined", "Date", DEFAULTTEXT=1, SHOW_ON_PREVIEW=1),
    typed("Birthday", "Date"),
    text("Street", 60),
    text("Postcode", 12),
    text("City", 40),
    typed("Phone", "Text", "Phone", LENGTH=30),
    typed("Email", "Text", "Email", LENGTH=80, SHOW_ON_PREVIEW=1),
    typed("Annual fee", "Numeric", "Currency", DEFAULTTEXT=60),
    typed("Fee paid", "Text", "CheckBox"),
    typed("Volunteer", "Text", "CheckBox"),
]
CLUB_LISTS = {
    "Membership": ["Full member", "Junior", "Senior", "Family", "Honorary member", "Trial"],
    "Sections": ["Chess", "Choir", "Cycling", "Photography", "Théâtre", "Café committee", "Ski touring"],
}

COLLECTION_FIELDS = [
    text("Title", 80, SORT_INDEX=1, SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1),
    text("Artist", 60, SORT_INDEX=2, SHOW_ON_PREVIEW=1, FLYTEXT="Maker, author or artist"),
    text("Kind", 30, LISTITEMS="Kinds", SORT_INDEX=3, SHOW_ON_PREVIEW=1),
    typed("Year", "Numeric", "Integer", SHOW_ON_PREVIEW=1),
    text("Condition", 20, LISTITEMS="Conditions", DEFAULTTEXT="Good"),
    text("Location", 40, FLYTEXT="Shelf, box or room"),
    typed("Bought on", "Date"),
    typed("Price paid", "Numeric", "Currency"),
    typed("Estimated value", "Numeric", "Currency", SHOW_ON_PREVIEW=1),
    typed("Lent out", "Text", "CheckBox"),
    text("Lent to", 60),
    typed("Item number", "Numeric", "AutoIncrementing", AINCREMENT_START=0, AINCREMENT_STEP=1,
          AINCREMENT_DIRECTION="+"),
]
COLLECTION_LISTS = {
    "Kinds": ["Book", "Vinyl record", "CD", "Film", "Stamp", "Coin", "Postcard", "Model", "Print"],
    "Conditions": ["Mint", "Very good", "Good", "Fair", "Poor"],
}

WINE_FIELDS = [
    text("Wine", 80, SORT_INDEX=1, SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1),
    text("Producer", 60, SORT_INDEX=2, SHOW_ON_PREVIEW=1),
    typed("Vintage", "Numeric", "Integer", SORT_INDEX=3, SORT_DIRECTION=1, SHOW_ON_PREVIEW=1),
    text("Colour", 20, LISTITEMS="Colours", SHOW_ON_PREVIEW=1),
    text("Region", 60),
    text("Country", 40, LISTITEMS="Countries"),
    typed("Bottles", "Numeric", "Integer", DEFAULTTEXT=1, SHOW_ON_PREVIEW=1),
    typed("Price per bottle", "Numeric", "Currency"),
    typed("Cellar value", "Numeric", "Calculated", FORMULA="Bottles * Price_per_bottle", SHOW_ON_PREVIEW=1),
    text("Drink from", 10),
    text("Rack", 20),
    typed("Rating", "Numeric", "Decimal"),
]
WINE_LISTS = {
    "Colours": ["Red", "White", "Rosé", "Sparkling", "Sweet", "Fortified"],
    "Countries": ["Argentina", "Australia", "Austria", "Chile", "France", "Germany", "Italy", "New Zealand",
                  "Portugal", "South Africa", "Spain", "United States"],
}

RECIPE_FIELDS = [
    text("Recipe", 80, SORT_INDEX=1, SHOW_ON_PREVIEW=1, MUST_HAVES_DATA=1),
    text("Course", 30, LISTITEMS="Courses", SORT_INDEX=2, SHOW_ON_PREVIEW=1),
    text("Cuisine", 30, SORT_INDEX=3, SHOW_ON_PREVIEW=1),
    typed("Servings", "Numeric", "Integer", DEFAULTTEXT=4, SHOW_ON_PREVIEW=1),
    typed("Preparation time", "Time", SHOW_ON_PREVIEW=1),
    text("Source", 80),
    typed("Vegetarian", "Text", "CheckBox"),
    typed("Ingredients", "Memo", "Multi line text"),
]
RECIPE_LISTS = {
    "Courses": ["Starter", "Soup", "Main course", "Side dish", "Dessert", "Baking", "Drink"],
}

TEMPLATES = [
    ("ETemplate.txt", "The Example database: contacts", CONTACT_FIELDS, CONTACT_LISTS, "utf-8", "\n"),
    ("Contacts/Contacts.txt", "Personal contacts", CONTACT_FIELDS, CONTACT_LISTS, "utf-8", "\n"),
    ("Contacts/Business contacts.txt", "Business contacts", BUSINESS_FIELDS, BUSINESS_LISTS, "utf-8", "\n"),
    ("Contacts/Club members.txt", "Club members", CLUB_FIELDS, CLUB_LISTS, "cp1252", "\r\n"),
    ("Collections/Collection inventory.txt", "Inventory of a small collection", COLLECTION_FIELDS,
     COLLECTION_LISTS, "utf-8", "\n"),
    ("Collections/Wine cellar.txt", "Wine cellar", WINE_FIELDS, WINE_LISTS, "utf-8", "\n"),
    ("Home/Recipes.txt", "Recipes", RECIPE_FIELDS, RECIPE_LISTS, "utf-8", "\n"),
]


def main():
    for name, title, fields, lists, encoding, eol in TEMPLATES:
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        body = eol.join(template(title, fields, lists)) + eol
        with open(path, "wb") as f:
            f.write(body.encode(encoding))


if __name__ == "__main__":
    main()
