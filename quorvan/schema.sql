-- The library system's catalogue schema, as the stand-in database keeps it.
--
-- Declared types follow the library system's own (NUMBER, VARCHAR2, CHAR,
-- DATE, LONG RAW), so that ALL_TAB_COLUMNS reports them as it would there.
-- In SQLite they give NUMBER and DATE numeric affinity (a quoted number
-- compares equal to a number column), VARCHAR2 and CHAR text affinity.
-- Conventions of the data:
--   * ids are whole numbers;
--   * dates are text 'YYYY-MM-DD HH:MM:SS';
--   * empty text is stored as NULL;
--   * record segments are raw octets (BLOB): every segment but the last of a
--     record holds a whole unit (990 octets for bibliographic and authority
--     records, 300 for holdings), numbered by SEQNUM from 1;
--   * display texts (headings, call numbers) are UTF-8 text; normalized
--     forms are upper case without punctuation.

CREATE TABLE VERSIONS (
  MODULE                VARCHAR2(20) NOT NULL,
  VERSION               VARCHAR2(30),
  PRIMARY KEY (MODULE)
);

CREATE TABLE LIBRARY (
  LIBRARY_ID            NUMBER(38) NOT NULL PRIMARY KEY,
  LIBRARY_NAME          VARCHAR2(60),
  LIBRARY_DISPLAY_NAME  VARCHAR2(80),
  NUC_CODE              VARCHAR2(20)
);

CREATE TABLE LOCATION (
  LOCATION_ID           NUMBER(38) NOT NULL PRIMARY KEY,
  LOCATION_CODE         VARCHAR2(10) NOT NULL,
  LOCATION_NAME         VARCHAR2(40),
  LOCATION_DISPLAY_NAME VARCHAR2(80),
  LOCATION_SPINE_LABEL  VARCHAR2(25),
  SUPPRESS_IN_OPAC      CHAR(1),
  LIBRARY_ID            NUMBER(38)
);
CREATE UNIQUE INDEX LOCATION_CODE_IDX ON LOCATION (LOCATION_CODE);

-- Bibliographic records.
CREATE TABLE BIB_MASTER (
  BIB_ID                NUMBER(38) NOT NULL PRIMARY KEY,
  LIBRARY_ID            NUMBER(38),
  SUPPRESS_IN_OPAC      CHAR(1),
  CREATE_DATE           DATE,
  UPDATE_DATE           DATE
);

CREATE TABLE BIB_DATA (
  BIB_ID                NUMBER(38) NOT NULL,
  SEQNUM                NUMBER(38) NOT NULL,
  RECORD_SEGMENT        LONG RAW,
  PRIMARY KEY (BIB_ID, SEQNUM)
);

CREATE TABLE BIB_HISTORY (
  BIB_ID                NUMBER(38) NOT NULL,
  ACTION_DATE           DATE NOT NULL,
  ACTION_TYPE_ID        NUMBER(38) NOT NULL,   -- 1 creation, 2 update, ...
  OPERATOR_ID           VARCHAR2(10),
  LOCATION_ID           NUMBER(38)
);
CREATE INDEX BIB_HISTORY_IDX ON BIB_HISTORY (BIB_ID, ACTION_TYPE_ID);

CREATE TABLE BIB_INDEX (
  BIB_ID                NUMBER(38) NOT NULL,
  INDEX_CODE            CHAR(4) NOT NULL,      -- tag + subfield code (020A), a heading index (100H, 2450)
  NORMAL_HEADING        VARCHAR2(300),
  DISPLAY_HEADING       VARCHAR2(300)
);
CREATE INDEX BIB_INDEX_HEADING_IDX ON BIB_INDEX (NORMAL_HEADING, INDEX_CODE);

-- Holdings records.
CREATE TABLE MFHD_MASTER (
  MFHD_ID               NUMBER(38) NOT NULL PRIMARY KEY,
  LOCATION_ID           NUMBER(38),
  SUPPRESS_IN_OPAC      CHAR(1),
  CALL_NO_TYPE          CHAR(1),               -- 852 first indicator
  DISPLAY_CALL_NO       VARCHAR2(300),
  NORMALIZED_CALL_NO    VARCHAR2(300),
  CREATE_DATE           DATE,
  UPDATE_DATE           DATE
);
CREATE INDEX MFHD_MASTER_CALL_NO_IDX ON MFHD_MASTER (NORMALIZED_CALL_NO, CALL_NO_TYPE);

CREATE TABLE MFHD_DATA (
  MFHD_ID               NUMBER(38) NOT NULL,
  SEQNUM                NUMBER(38) NOT NULL,
  RECORD_SEGMENT        LONG RAW,
  PRIMARY KEY (MFHD_ID, SEQNUM)
);

CREATE TABLE MFHD_HISTORY (
  MFHD_ID               NUMBER(38) NOT NULL,
  ACTION_DATE           DATE NOT NULL,
  ACTION_TYPE_ID        NUMBER(38) NOT NULL,
  OPERATOR_ID           VARCHAR2(10),
  LOCATION_ID           NUMBER(38)
);
CREATE INDEX MFHD_HISTORY_IDX ON MFHD_HISTORY (MFHD_ID, ACTION_TYPE_ID);

CREATE TABLE BIB_MFHD (
  BIB_ID                NUMBER(38) NOT NULL,
  MFHD_ID               NUMBER(38) NOT NULL,
  PRIMARY KEY (BIB_ID, MFHD_ID)
);
CREATE INDEX BIB_MFHD_MFHD_IDX ON BIB_MFHD (MFHD_ID);

CREATE TABLE CALL_NO_TYPE (
  CALL_NO_TYPE          CHAR(1) NOT NULL,      -- scheme code (852 first indicator)
  CALL_NO_CODE          VARCHAR2(10)           -- classification source code
);

-- Authority records.
CREATE TABLE AUTH_MASTER (
  AUTH_ID               NUMBER(38) NOT NULL PRIMARY KEY,
  CREATE_DATE           DATE,
  UPDATE_DATE           DATE
);

CREATE TABLE AUTH_DATA (
  AUTH_ID               NUMBER(38) NOT NULL,
  SEQNUM                NUMBER(38) NOT NULL,
  RECORD_SEGMENT        LONG RAW,
  PRIMARY KEY (AUTH_ID, SEQNUM)
);

CREATE TABLE AUTH_HISTORY (
  AUTH_ID               NUMBER(38) NOT NULL,
  ACTION_DATE           DATE NOT NULL,
  ACTION_TYPE_ID        NUMBER(38) NOT NULL,
  OPERATOR_ID           VARCHAR2(10),
  LOCATION_ID           NUMBER(38)
);
CREATE INDEX AUTH_HISTORY_IDX ON AUTH_HISTORY (AUTH_ID, ACTION_TYPE_ID);

CREATE TABLE AUTH_INDEX (
  AUTH_ID               NUMBER(38) NOT NULL,
  INDEX_CODE            CHAR(4) NOT NULL,      -- A + tag digits 2-3 + subfield code, e.g. A10A
  NORMAL_HEADING        VARCHAR2(300),
  DISPLAY_HEADING       VARCHAR2(300)
);
CREATE INDEX AUTH_INDEX_HEADING_IDX ON AUTH_INDEX (NORMAL_HEADING, INDEX_CODE);

-- Items.
CREATE TABLE ITEM (
  ITEM_ID               NUMBER(38) NOT NULL PRIMARY KEY,
  PERM_LOCATION         NUMBER(38),
  TEMP_LOCATION         NUMBER(38),
  ITEM_TYPE_ID          NUMBER(38),
  TEMP_ITEM_TYPE_ID     NUMBER(38),
  COPY_NUMBER           NUMBER(38),
  PIECES                NUMBER(38),
  PRICE                 NUMBER(38),            -- in the currency's smallest unit
  SPINE_LABEL           VARCHAR2(25),
  MEDIA_TYPE_ID         NUMBER(38),
  MAGNETIC_MEDIA        CHAR(1),
  SENSITIZE             CHAR(1),
  CREATE_DATE           DATE,
  MODIFY_DATE           DATE,
  CREATE_OPERATOR_ID    VARCHAR2(10),
  MODIFY_OPERATOR_ID    VARCHAR2(10)
);

CREATE TABLE ITEM_BARCODE (
  ITEM_ID               NUMBER(38) NOT NULL,
  ITEM_BARCODE          VARCHAR2(30) NOT NULL,
  BARCODE_STATUS        NUMBER(38) NOT NULL,   -- 1 active, 2 inactive
  BARCODE_STATUS_DATE   DATE
);
CREATE INDEX ITEM_BARCODE_IDX ON ITEM_BARCODE (ITEM_BARCODE);
CREATE INDEX ITEM_BARCODE_ITEM_IDX ON ITEM_BARCODE (ITEM_ID);

CREATE TABLE ITEM_STATUS (
  ITEM_ID               NUMBER(38) NOT NULL,
  ITEM_STATUS           NUMBER(38) NOT NULL,
  ITEM_STATUS_DATE      DATE
);

CREATE TABLE ITEM_STATUS_TYPE (
  ITEM_STATUS_TYPE      NUMBER(38) NOT NULL PRIMARY KEY,
  ITEM_STATUS_DESC      VARCHAR2(25)
);

CREATE TABLE ITEM_TYPE (
  ITEM_TYPE_ID          NUMBER(38) NOT NULL PRIMARY KEY,
  ITEM_TYPE_CODE        VARCHAR2(10),
  ITEM_TYPE_NAME        VARCHAR2(25),
  ITEM_TYPE_DISPLAY     VARCHAR2(40)
);

CREATE TABLE MEDIA_TYPE (
  MEDIA_TYPE_ID         NUMBER(38) NOT NULL PRIMARY KEY,
  MEDIA_TYPE_CODE       VARCHAR2(10),
  MEDIA_TYPE_DESC       VARCHAR2(40)
);

CREATE TABLE ITEM_NOTE (
  ITEM_ID               NUMBER(38) NOT NULL,
  ITEM_NOTE             VARCHAR2(1000),
  ITEM_NOTE_TYPE        NUMBER(38)
);

CREATE TABLE ITEM_NOTE_TYPE (
  NOTE_TYPE             NUMBER(38) NOT NULL PRIMARY KEY,
  NOTE_DESC             VARCHAR2(25)
);

CREATE TABLE MFHD_ITEM (
  MFHD_ID               NUMBER(38) NOT NULL,
  ITEM_ID               NUMBER(38) NOT NULL,
  ITEM_ENUM             VARCHAR2(80),
  CHRON                 VARCHAR2(80),
  YEAR                  VARCHAR2(20),
  CAPTION               VARCHAR2(256),
  FREETEXT              VARCHAR2(256),
  PRIMARY KEY (MFHD_ID, ITEM_ID)
);
CREATE INDEX MFHD_ITEM_ITEM_IDX ON MFHD_ITEM (ITEM_ID);

CREATE TABLE BIB_ITEM (
  BIB_ID                NUMBER(38) NOT NULL,
  ITEM_ID               NUMBER(38) NOT NULL,
  ADD_DATE              DATE,
  PRIMARY KEY (BIB_ID, ITEM_ID)
);
CREATE INDEX BIB_ITEM_ITEM_IDX ON BIB_ITEM (ITEM_ID);

-- Cataloging operators, profiles and their locations.
CREATE TABLE OPERATOR (
  OPERATOR_ID           VARCHAR2(10) NOT NULL PRIMARY KEY,
  LAST_NAME             VARCHAR2(40),
  FIRST_NAME            VARCHAR2(40),
  MIDDLE_INITIAL        VARCHAR2(1),
  CREATE_DATE           DATE,
  -- 'Y': the operator may link records of different owning libraries.
  IGNORE_OWNING_LIBRARY CHAR(1)
);

-- The operators' sign-on passwords as salted PBKDF2-HMAC-SHA256 digests
-- (hex), which the cataloging server checks. Like QUORVAN_LOGIN, no
-- statement through the ODBC data source can reach this table.
CREATE TABLE OPERATOR_LOGIN (
  OPERATOR_ID           VARCHAR2(10) NOT NULL PRIMARY KEY,
  PASSWORD_SALT         VARCHAR2(64) NOT NULL,
  PASSWORD_HASH         VARCHAR2(128) NOT NULL,
  HASH_ITERATIONS       NUMBER(38) NOT NULL
);

CREATE TABLE CAT_PROFILE (
  CAT_PROFILE_ID        NUMBER(38) NOT NULL PRIMARY KEY,
  CAT_PROFILE_NAME      VARCHAR2(40),
  BIB_ADD               CHAR(1),               -- 'Y' grants, anything else refuses
  BIB_UPDATE            CHAR(1),
  BIB_DELETE            CHAR(1),
  HOLD_ADD              CHAR(1),
  HOLD_UPDATE           CHAR(1),
  HOLD_DELETE           CHAR(1),
  ITEM_ADD              CHAR(1),
  ITEM_UPDATE           CHAR(1),
  ITEM_DELETE           CHAR(1),
  AUTH_ADD              CHAR(1),
  AUTH_UPDATE           CHAR(1),
  AUTH_DELETE           CHAR(1)
);

CREATE TABLE CAT_OPERATOR (
  OPERATOR_ID           VARCHAR2(10) NOT NULL,
  CAT_PROFILE_ID        NUMBER(38) NOT NULL,
  PRIMARY KEY (OPERATOR_ID, CAT_PROFILE_ID)
);

CREATE TABLE CAT_SECURITY_LOCS (
  CAT_PROFILE_ID        NUMBER(38) NOT NULL,
  LOCATION_ID           NUMBER(38) NOT NULL,
  PRIMARY KEY (CAT_PROFILE_ID, LOCATION_ID)
);

CREATE TABLE CAT_POLICY_LOCS (
  LOCATION_ID           NUMBER(38) NOT NULL PRIMARY KEY,
  CATALOGING_LOCATION   CHAR(1)                -- 'Y' for a cataloging ("happening") location
);

-- Headings, subdivisions and links.
CREATE TABLE HEADING (
  HEADING_ID            NUMBER(38) NOT NULL PRIMARY KEY,
  INDEX_TYPE            CHAR(1),               -- N name, T title, S subject, U uniform title
  HEADING_TYPE          CHAR(1),               -- subject system: 0 LCSH, 2 MeSH, 7 other; blank for names
  NORMAL_HEADING        VARCHAR2(300),
  DISPLAY_HEADING       VARCHAR2(300),
  OPACBIBS              NUMBER(38),
  STAFFBIBS             NUMBER(38),
  STAFFREFS             NUMBER(38)             -- NULL when the heading has no references
);
CREATE INDEX HEADING_NORMAL_IDX ON HEADING (NORMAL_HEADING);

CREATE TABLE AUTH_HEADING (
  AUTH_ID               NUMBER(38) NOT NULL,
  HEADING_ID_POINTER    NUMBER(38) NOT NULL,
  HEADING_ID_POINTEE    NUMBER(38),
  REFERENCE_TYPE        CHAR(1),               -- A authorized form, S see, X see also
  SCOPE_NOTE_PRESENT    CHAR(1),
  DISPLAY_HEADING       VARCHAR2(300)
);

CREATE TABLE BIB_HEADING (
  BIB_ID                NUMBER(38) NOT NULL,
  HEADING_ID            NUMBER(38) NOT NULL,
  DISPLAY_HEADING       VARCHAR2(300)
);

CREATE TABLE SUBDIVISION (
  SUBDIV_ID             NUMBER(38) NOT NULL PRIMARY KEY,
  SUBDIV_TYPE           CHAR(1),               -- v form, x general, y chronological, z geographic
  NORMAL_SUBDIV         VARCHAR2(300),
  AUTHORIZED            CHAR(1),
  HEADING_TYPE          CHAR(1)
);

CREATE TABLE AUTH_SUBDIVISION (
  AUTH_ID               NUMBER(38) NOT NULL,
  SUBDIV_ID_POINTER     NUMBER(38) NOT NULL,
  REFERENCE_TYPE        CHAR(1),
  DISPLAY_SUBDIV        VARCHAR2(300)
);

CREATE TABLE BIB_SUBDIVISION (
  BIB_ID                NUMBER(38) NOT NULL,
  SUBDIV_ID             NUMBER(38) NOT NULL,
  DISPLAY_SUBDIV        VARCHAR2(300)
);

CREATE TABLE HEADING_SUBDIVISION (
  HEADING_ID            NUMBER(38) NOT NULL,
  SUBDIV_ID             NUMBER(38) NOT NULL
);

CREATE TABLE ELINK_INDEX (
  RECORD_ID             NUMBER(38) NOT NULL,
  RECORD_TYPE           CHAR(1) NOT NULL,      -- B bibliographic, M holdings
  LINK                  VARCHAR2(1000)
);

CREATE TABLE BASE_CURRENCY (
  BASE_COUNTRY_NAME     VARCHAR2(40),
  BASE_CURRENCY_CODE    VARCHAR2(3),
  BASE_CURRENCY_NAME    VARCHAR2(40),
  BASE_DECIMALS         NUMBER(38),
  DECIMAL_DELIMITER     CHAR(1)
);

-- The last id handed out per kind of record (BIB, MFHD, AUTH, ITEM) by the
-- cataloging server; an id once handed out is never handed out again.
CREATE TABLE ID_SEQUENCE (
  SEQUENCE_NAME         VARCHAR2(10) NOT NULL PRIMARY KEY,
  LAST_VALUE            NUMBER(38) NOT NULL
);

-- A reporting view (names ending in _VW are views of the schema).
CREATE VIEW MFHD_LOCATION_VW AS
  SELECT M.MFHD_ID, M.LOCATION_ID, L.LOCATION_CODE, M.DISPLAY_CALL_NO
  FROM MFHD_MASTER M, LOCATION L WHERE L.LOCATION_ID = M.LOCATION_ID;

-- Database logins that the ODBC data source accepts (the read-only login of
-- the catalogue programs, for instance). The driver checks the password
-- against the digest and refuses every statement that reads or changes this
-- table. A login changes rows only when CAN_WRITE is 'Y' (and the data
-- source is not read-only); no login changes the schema.
CREATE TABLE QUORVAN_LOGIN (
  USER_NAME             VARCHAR2(30) NOT NULL PRIMARY KEY,
  PASSWORD_SALT         VARCHAR2(64) NOT NULL,
  PASSWORD_HASH         VARCHAR2(128) NOT NULL,
  HASH_ITERATIONS       NUMBER(38) NOT NULL,
  CAN_WRITE             CHAR(1) DEFAULT 'N' NOT NULL
);
