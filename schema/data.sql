/*
  data.mdb: business data of one account set.

  Conventions
  - lsh (voucher serial, 17 digits) and every id are VARCHAR(30).
  - Money, prices and quantities are NUMERIC(18,4).
  - Flags are INTEGER 0/1.
  - Return vouchers (djlx 2 and 5) are stored with positive amounts. The
    receivable/payable views and the statistics views show them negative.
  - Constraint and trigger names contain YGZL only for voucher -> employee
    keys and WLDW only for voucher -> partner keys. The voucher windows tell
    the two apart by these words in the error text.
  - No rows are inserted here: the program writes its defaults itself.
*/


/* ---------------------------------------------------------------------
   Chinese names in pinyin order (ICU's Chinese collation; its locale is
   "zh", which orders by pinyin). Lists sort "spmc collate ZH_CN".
   The names of products and partners carry the collation themselves (the
   domain below), so an index on (name, id) is in pinyin order and serves
   a list sorted by name with id as tie-breaker. Employees' names keep the
   plain order that the operator lists read ("order by ygxm").
   --------------------------------------------------------------------- */

CREATE COLLATION ZH_CN FOR UTF8 FROM UNICODE 'LOCALE=zh';

CREATE DOMAIN MC100_ZH AS VARCHAR(100) CHARACTER SET UTF8 COLLATE ZH_CN;


/* ---------------------------------------------------------------------
   Exceptions
   --------------------------------------------------------------------- */

CREATE EXCEPTION CtrlMemberCanNotDelete '此员工为操作员类型，不能被删除，请先从操作员管理中删除该员工';

CREATE EXCEPTION E_FL_UNIQUE 'violation of PRIMARY or UNIQUE KEY: 同级分类下已存在相同的类别名称';


/* ---------------------------------------------------------------------
   Categories
   flbh is null for a top category. Deleting a category deletes its
   sub-categories (and, through the record tables, their records).
   --------------------------------------------------------------------- */

CREATE TABLE spfl (
  lbbh VARCHAR(30) NOT NULL,
  lbmc VARCHAR(30) NOT NULL,
  flbh VARCHAR(30),
  cc   INTEGER,
  CONSTRAINT PK_SPFL PRIMARY KEY (lbbh),
  CONSTRAINT FK_SPFL_SPFL FOREIGN KEY (flbh) REFERENCES spfl (lbbh) ON DELETE CASCADE
);

CREATE TABLE wldwfl (
  lbbh VARCHAR(30) NOT NULL,
  lbmc VARCHAR(30) NOT NULL,
  flbh VARCHAR(30),
  cc   INTEGER,
  CONSTRAINT PK_DWFL PRIMARY KEY (lbbh),
  CONSTRAINT FK_DWFL_DWFL FOREIGN KEY (flbh) REFERENCES wldwfl (lbbh) ON DELETE CASCADE
);

CREATE TABLE ygfl (
  lbbh VARCHAR(30) NOT NULL,
  lbmc VARCHAR(30) NOT NULL,
  flbh VARCHAR(30),
  cc   INTEGER,
  CONSTRAINT PK_YGFL PRIMARY KEY (lbbh),
  CONSTRAINT FK_YGFL_YGFL FOREIGN KEY (flbh) REFERENCES ygfl (lbbh) ON DELETE CASCADE
);

CREATE INDEX IDX_SPFL_CC ON spfl (cc);
CREATE INDEX IDX_DWFL_CC ON wldwfl (cc);
CREATE INDEX IDX_YGFL_CC ON ygfl (cc);


/* ---------------------------------------------------------------------
   Basic data
   --------------------------------------------------------------------- */

-- products
CREATE TABLE spzl (
  id   VARCHAR(30)   NOT NULL,
  spmc MC100_ZH,
  xhgg VARCHAR(100)  DEFAULT '' NOT NULL,
  dw   VARCHAR(20),
  jj   NUMERIC(18,4) DEFAULT 0,
  sj   NUMERIC(18,4) DEFAULT 0,
  bz   VARCHAR(255),
  lbbh VARCHAR(30),
  jm   VARCHAR(50),
  kcs  NUMERIC(18,4) DEFAULT 0 NOT NULL,
  qcs  NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_SPZL PRIMARY KEY (id),
  CONSTRAINT FK_SPZL_SPFL FOREIGN KEY (lbbh) REFERENCES spfl (lbbh) ON DELETE CASCADE
);

CREATE INDEX IDX_SPZL_SPMC ON spzl (spmc, xhgg);
CREATE INDEX IDX_SPZL_JM ON spzl (jm);

-- business partners (customers, suppliers, carriers)
CREATE TABLE wldwzl (
  id     VARCHAR(30)   NOT NULL,
  dwmc   MC100_ZH,
  khh    VARCHAR(100),
  zh     VARCHAR(50),
  sh     VARCHAR(50),
  lxr    VARCHAR(50),
  lxdh   VARCHAR(50),
  cz     VARCHAR(50),
  lxdz   VARCHAR(200),
  dzyx   VARCHAR(100),
  bz     VARCHAR(255),
  lbbh   VARCHAR(30),
  jm     VARCHAR(50),
  ysye   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  yfye   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  qcys   NUMERIC(18,4) DEFAULT 0,
  qcyf   NUMERIC(18,4) DEFAULT 0,
  iskh   INTEGER DEFAULT 0,
  isgys  INTEGER DEFAULT 0,
  iswlgs INTEGER DEFAULT 0,
  CONSTRAINT PK_DWZL PRIMARY KEY (id),
  CONSTRAINT FK_DWZL_DWFL FOREIGN KEY (lbbh) REFERENCES wldwfl (lbbh) ON DELETE CASCADE
);

CREATE INDEX IDX_DWZL_DWMC ON wldwzl (dwmc);
CREATE INDEX IDX_DWZL_JM ON wldwzl (jm);

-- employees, who are also the operators (kdl = 1)
CREATE TABLE ygzl (
  id    VARCHAR(30) NOT NULL,
  ygxm  VARCHAR(30),
  xb    VARCHAR(10),
  csrq  DATE,
  rqrq  DATE,
  sfzh  VARCHAR(30),
  sjhm  VARCHAR(30),
  dzyj  VARCHAR(100),
  bz    VARCHAR(255),
  lbbh  VARCHAR(30),
  jm    VARCHAR(50),
  kdl   INTEGER DEFAULT 0 NOT NULL,
  mm    VARCHAR(128) DEFAULT '',
  qx    VARCHAR(500),
  CONSTRAINT PK_YG PRIMARY KEY (id),
  CONSTRAINT FK_YG_YGFL FOREIGN KEY (lbbh) REFERENCES ygfl (lbbh) ON DELETE CASCADE
);

CREATE INDEX IDX_YG_YGXM ON ygzl (ygxm);


/* ---------------------------------------------------------------------
   Settings
   --------------------------------------------------------------------- */

-- system settings, at most one row
CREATE TABLE xtsz (
  djxsw INTEGER,
  slxsw INTEGER,
  jexsw INTEGER,
  gsm   VARCHAR(100),
  gsdz  VARCHAR(200),
  lxr   VARCHAR(50),
  dh    VARCHAR(50),
  cz    VARCHAR(50),
  yb    VARCHAR(20),
  wz    VARCHAR(100),
  yj    VARCHAR(100)
);

-- numbering rules, one per voucher kind (stm = view name of the kind)
CREATE TABLE bhgz (
  stm VARCHAR(30) NOT NULL,
  qz  VARCHAR(20),
  bhw VARCHAR(10),
  CONSTRAINT PK_BHGZ PRIMARY KEY (stm),
  CONSTRAINT UNQ1_BHGZ UNIQUE (qz)
);


/* ---------------------------------------------------------------------
   Receivable side: sales issue (4), sales return (5), income (6)
   --------------------------------------------------------------------- */

CREATE TABLE xsdzb (
  lsh    VARCHAR(30)   NOT NULL,
  djbh   VARCHAR(30)   NOT NULL,
  ddh    VARCHAR(50),
  wldwid VARCHAR(30),
  dflxr  VARCHAR(50),
  dfdh   VARCHAR(50),
  dfdz   VARCHAR(200),
  jsrid  VARCHAR(30),
  cydwid VARCHAR(30),
  cyr    VARCHAR(50),
  cydh   VARCHAR(50),
  ydhm   VARCHAR(50),
  djje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ywrq   DATE,
  lrsj   TIMESTAMP,
  lryid  VARCHAR(30),
  bz     VARCHAR(255),
  djlx   INTEGER NOT NULL,
  wldwxx INTEGER DEFAULT 0,
  wlxx   INTEGER DEFAULT 0,
  yx     INTEGER DEFAULT 1 NOT NULL,
  ysh    INTEGER DEFAULT 0 NOT NULL,
  shrid  VARCHAR(30),
  shsj   TIMESTAMP,
  yjje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_XSDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_XSDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_XSDZB_WLDW FOREIGN KEY (wldwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_XSDZB_CYWLDW FOREIGN KEY (cydwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_XSDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE INDEX IDX_XSDZB_YWRQ ON xsdzb (ywrq);

CREATE TABLE xsdcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  dj   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  sl   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  je   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_XSDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_XSDCB_XSDZB FOREIGN KEY (lsh) REFERENCES xsdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_XSDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);


/* ---------------------------------------------------------------------
   Payable side: purchase receipt (1), purchase return (2), expense (3)
   --------------------------------------------------------------------- */

CREATE TABLE cgdzb (
  lsh    VARCHAR(30)   NOT NULL,
  djbh   VARCHAR(30)   NOT NULL,
  ddh    VARCHAR(50),
  wldwid VARCHAR(30),
  dflxr  VARCHAR(50),
  dfdh   VARCHAR(50),
  dfdz   VARCHAR(200),
  jsrid  VARCHAR(30),
  cydwid VARCHAR(30),
  cyr    VARCHAR(50),
  cydh   VARCHAR(50),
  ydhm   VARCHAR(50),
  djje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ywrq   DATE,
  lrsj   TIMESTAMP,
  lryid  VARCHAR(30),
  bz     VARCHAR(255),
  djlx   INTEGER NOT NULL,
  wldwxx INTEGER DEFAULT 0,
  wlxx   INTEGER DEFAULT 0,
  yx     INTEGER DEFAULT 1 NOT NULL,
  ysh    INTEGER DEFAULT 0 NOT NULL,
  shrid  VARCHAR(30),
  shsj   TIMESTAMP,
  yjje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_CGDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_CGDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_CGDZB_WLDW FOREIGN KEY (wldwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_CGDZB_CYWLDW FOREIGN KEY (cydwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_CGDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE INDEX IDX_CGDZB_YWRQ ON cgdzb (ywrq);

CREATE TABLE cgdcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  dj   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  sl   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  je   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_CGDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_CGDCB_CGDZB FOREIGN KEY (lsh) REFERENCES cgdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_CGDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);


/* ---------------------------------------------------------------------
   Receipts and payments
   jmje (waived amount) is kept equal to dzje - ssje (dzje - sfje) by a
   trigger, the same figure the voucher window shows as 减免金额.
   A line refers to the voucher it settles (no cascade: a settled voucher
   cannot be deleted while a receipt or payment names it).
   --------------------------------------------------------------------- */

CREATE TABLE skdzb (
  lsh    VARCHAR(30)   NOT NULL,
  djbh   VARCHAR(30)   NOT NULL,
  wldwid VARCHAR(30),
  jsrid  VARCHAR(30),
  ssje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  dzje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  jmje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ywrq   DATE,
  lrsj   TIMESTAMP,
  lryid  VARCHAR(30),
  bz     VARCHAR(255),
  yx     INTEGER DEFAULT 1 NOT NULL,
  ysh    INTEGER DEFAULT 0 NOT NULL,
  shrid  VARCHAR(30),
  shsj   TIMESTAMP,
  CONSTRAINT PK_SKDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_SKDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_SKDZB_WLDW FOREIGN KEY (wldwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_SKDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE INDEX IDX_SKDZB_YWRQ ON skdzb (ywrq);

CREATE TABLE skdcb (
  lsh    VARCHAR(30)   NOT NULL,
  xh     INTEGER       NOT NULL,
  xsdlsh VARCHAR(30)   NOT NULL,
  skje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz     VARCHAR(255),
  CONSTRAINT PK_SKDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_SKDCB_SKDZB FOREIGN KEY (lsh) REFERENCES skdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_SKDCB_XSDZB FOREIGN KEY (xsdlsh) REFERENCES xsdzb (lsh)
);

CREATE TABLE fkdzb (
  lsh    VARCHAR(30)   NOT NULL,
  djbh   VARCHAR(30)   NOT NULL,
  wldwid VARCHAR(30),
  jsrid  VARCHAR(30),
  sfje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  dzje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  jmje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ywrq   DATE,
  lrsj   TIMESTAMP,
  lryid  VARCHAR(30),
  bz     VARCHAR(255),
  yx     INTEGER DEFAULT 1 NOT NULL,
  ysh    INTEGER DEFAULT 0 NOT NULL,
  shrid  VARCHAR(30),
  shsj   TIMESTAMP,
  CONSTRAINT PK_FKDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_FKDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_FKDZB_WLDW FOREIGN KEY (wldwid) REFERENCES wldwzl (id),
  CONSTRAINT FK_FKDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE INDEX IDX_FKDZB_YWRQ ON fkdzb (ywrq);

CREATE TABLE fkdcb (
  lsh    VARCHAR(30)   NOT NULL,
  xh     INTEGER       NOT NULL,
  cgdlsh VARCHAR(30)   NOT NULL,
  fkje   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz     VARCHAR(255),
  CONSTRAINT PK_FKDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_FKDCB_FKDZB FOREIGN KEY (lsh) REFERENCES fkdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_FKDCB_CGDZB FOREIGN KEY (cgdlsh) REFERENCES cgdzb (lsh)
);


/* ---------------------------------------------------------------------
   Warehouse vouchers: stock receipt (7), stock issue (8), stock-take (9),
   split/assembly (10)
   --------------------------------------------------------------------- */

CREATE TABLE sprkdzb (
  lsh   VARCHAR(30) NOT NULL,
  djbh  VARCHAR(30) NOT NULL,
  jsrid VARCHAR(30),
  rksm  VARCHAR(255),
  ywrq  DATE,
  lrsj  TIMESTAMP,
  lryid VARCHAR(30),
  bz    VARCHAR(255),
  yx    INTEGER DEFAULT 1 NOT NULL,
  ysh   INTEGER DEFAULT 0 NOT NULL,
  shrid VARCHAR(30),
  shsj  TIMESTAMP,
  CONSTRAINT PK_SPRKDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_SPRKDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_SPRKDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE TABLE sprkdcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  sl   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_SPRKDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_SPRKDCB_SPRKDZB FOREIGN KEY (lsh) REFERENCES sprkdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_SPRKDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);

CREATE TABLE spckdzb (
  lsh   VARCHAR(30) NOT NULL,
  djbh  VARCHAR(30) NOT NULL,
  jsrid VARCHAR(30),
  cksm  VARCHAR(255),
  ywrq  DATE,
  lrsj  TIMESTAMP,
  lryid VARCHAR(30),
  bz    VARCHAR(255),
  yx    INTEGER DEFAULT 1 NOT NULL,
  ysh   INTEGER DEFAULT 0 NOT NULL,
  shrid VARCHAR(30),
  shsj  TIMESTAMP,
  CONSTRAINT PK_SPCKDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_SPCKDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_SPCKDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

CREATE TABLE spckdcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  sl   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_SPCKDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_SPCKDCB_SPCKDZB FOREIGN KEY (lsh) REFERENCES spckdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_SPCKDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);

CREATE TABLE ckpddzb (
  lsh   VARCHAR(30) NOT NULL,
  djbh  VARCHAR(30) NOT NULL,
  jsrid VARCHAR(30),
  pdsm  VARCHAR(255),
  ywrq  DATE,
  lrsj  TIMESTAMP,
  lryid VARCHAR(30),
  bz    VARCHAR(255),
  yx    INTEGER DEFAULT 1 NOT NULL,
  ysh   INTEGER DEFAULT 0 NOT NULL,
  shrid VARCHAR(30),
  shsj  TIMESTAMP,
  CONSTRAINT PK_CKPDDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_CKPDDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_CKPDDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

-- sysl: gain (positive) or loss (negative) found by the stock-take
CREATE TABLE ckpddcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  sysl NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_CKPDDCB PRIMARY KEY (lsh, xh),
  CONSTRAINT FK_CKPDDCB_CKPDDZB FOREIGN KEY (lsh) REFERENCES ckpddzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_CKPDDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);

CREATE TABLE spczdzb (
  lsh   VARCHAR(30) NOT NULL,
  djbh  VARCHAR(30) NOT NULL,
  jsrid VARCHAR(30),
  ywrq  DATE,
  lrsj  TIMESTAMP,
  lryid VARCHAR(30),
  bz    VARCHAR(255),
  yx    INTEGER DEFAULT 1 NOT NULL,
  ysh   INTEGER DEFAULT 0 NOT NULL,
  shrid VARCHAR(30),
  shsj  TIMESTAMP,
  CONSTRAINT PK_SPCZDZB PRIMARY KEY (lsh),
  CONSTRAINT UNQ_SPCZDZB_DJBH UNIQUE (djbh),
  CONSTRAINT FK_SPCZDZB_YGZL FOREIGN KEY (jsrid) REFERENCES ygzl (id)
);

-- lx 1: produced, enters stock. lx 2: consumed, leaves stock.
-- Both groups are numbered from 1, hence lx in the key.
CREATE TABLE spczdcb (
  lsh  VARCHAR(30)   NOT NULL,
  xh   INTEGER       NOT NULL,
  spid VARCHAR(30)   NOT NULL,
  lx   INTEGER       NOT NULL,
  sl   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  bz   VARCHAR(255),
  CONSTRAINT PK_SPCZDCB PRIMARY KEY (lsh, lx, xh),
  CONSTRAINT FK_SPCZDCB_SPCZDZB FOREIGN KEY (lsh) REFERENCES spczdzb (lsh) ON DELETE CASCADE,
  CONSTRAINT FK_SPCZDCB_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);


/* ---------------------------------------------------------------------
   Stock in/out record: one row per audited line that moves stock,
   written and removed by the posting engine. bds is signed.
   --------------------------------------------------------------------- */

CREATE TABLE spcrkjl (
  spid   VARCHAR(30)   NOT NULL,
  djlsh  VARCHAR(30),
  djbh   VARCHAR(30),
  ywrq   DATE,
  djlx   INTEGER,
  bds    NUMERIC(18,4) DEFAULT 0 NOT NULL,
  dj     NUMERIC(18,4) DEFAULT 0,
  je     NUMERIC(18,4) DEFAULT 0,
  jsrid  VARCHAR(30),
  wldwid VARCHAR(30),
  CONSTRAINT FK_SPCRKJL_SPZL FOREIGN KEY (spid) REFERENCES spzl (id)
);

CREATE INDEX IDX_SPCRKJL_DJLSH ON spcrkjl (djlsh);
CREATE INDEX IDX_SPCRKJL_YWRQ ON spcrkjl (ywrq);


/* ---------------------------------------------------------------------
   Triggers
   --------------------------------------------------------------------- */

SET TERM ^ ;

-- category names unique among the children of one parent (top level too)
CREATE TRIGGER TR_SPFL_BIU FOR spfl
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM spfl f
              WHERE f.lbmc = NEW.lbmc
                AND COALESCE(f.flbh, '') = COALESCE(NEW.flbh, '')
                AND f.lbbh <> NEW.lbbh)) THEN
    EXCEPTION E_FL_UNIQUE;
END^

CREATE TRIGGER TR_DWFL_BIU FOR wldwfl
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM wldwfl f
              WHERE f.lbmc = NEW.lbmc
                AND COALESCE(f.flbh, '') = COALESCE(NEW.flbh, '')
                AND f.lbbh <> NEW.lbbh)) THEN
    EXCEPTION E_FL_UNIQUE;
END^

CREATE TRIGGER TR_YGFL_BIU FOR ygfl
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM ygfl f
              WHERE f.lbmc = NEW.lbmc
                AND COALESCE(f.flbh, '') = COALESCE(NEW.flbh, '')
                AND f.lbbh <> NEW.lbbh)) THEN
    EXCEPTION E_FL_UNIQUE;
END^

-- an employee who may log in is an operator and cannot be deleted
CREATE TRIGGER TR_YG_BD FOR ygzl
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (OLD.kdl = 1) THEN
    EXCEPTION CtrlMemberCanNotDelete;
END^

-- waived amount of a receipt / payment
CREATE TRIGGER TR_SKDZB_JMJE FOR skdzb
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.jmje = COALESCE(NEW.dzje, 0) - COALESCE(NEW.ssje, 0);
END^

CREATE TRIGGER TR_FKDZB_JMJE FOR fkdzb
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.jmje = COALESCE(NEW.dzje, 0) - COALESCE(NEW.sfje, 0);
END^

SET TERM ; ^


/* ---------------------------------------------------------------------
   Views of the voucher kinds
   Each shows only its kind, with stored (positive) amounts, plus:
     wldw / cydw  partner / carrier name
     jsr, lry, shr  handler, entering operator, auditor
     yjye  outstanding amount = djje - yjje
     yjq   settled flag: 1 when yjye = 0, else 0
     djlx2 name of the kind
     wldwlbbh, jsrlbbh  category codes of partner and handler
   --------------------------------------------------------------------- */

/* xsthdzbst: sales returns (djlx 5), amounts as stored (positive).
   Columns: as xsdzbst, without cbje.
   Read by: sales return voucher window and list, its printing, numbering
   rule "xsthdzbst", save/audit checks. */
CREATE VIEW xsthdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('销售退货入库单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM xsdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 5;

/* srdzbst: income vouchers (djlx 6), no lines.
   Columns: as xsdzbst without cbje (carrier columns stay empty).
   Read by: income voucher window and list, its printing, numbering rule
   "srdzbst", save/audit checks. */
CREATE VIEW srdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('收入单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM xsdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 6;

/* cgdzbst: purchase receipts (djlx 1).
   Columns: as xsdzbst, without cbje.
   Read by: purchase voucher window and list, its printing, numbering rule
   "cgdzbst", save/audit checks. */
CREATE VIEW cgdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('采购入库单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM cgdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 1;

/* cgthdzbst: purchase returns (djlx 2), amounts as stored (positive).
   Columns: as xsdzbst, without cbje.
   Read by: purchase return voucher window and list, its printing,
   numbering rule "cgthdzbst", save/audit checks. */
CREATE VIEW cgthdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('采购退货出库单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM cgdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 2;

/* zcdzbst: expense vouchers (djlx 3), no lines.
   Columns: as xsdzbst without cbje (carrier columns stay empty).
   Read by: expense voucher window and list, its printing, numbering rule
   "zcdzbst", save/audit checks. */
CREATE VIEW zcdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('支出单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM cgdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 3;

/* skdzbst: receipts.
   Columns: lsh, djbh, wldwid, jsrid, ssje, dzje, jmje, ywrq, lrsj, lryid,
   bz, yx, ysh, shrid, shsj, djlx2, wldw, jsr, lry, shr, wldwlbbh, jsrlbbh.
   Read by: receipt voucher window and list, its printing, numbering rule
   "skdzbst", receipt report, receipt statistics by time / partner /
   handler. */
CREATE VIEW skdzbst AS
SELECT a.lsh, a.djbh, a.wldwid, a.jsrid, a.ssje, a.dzje, a.jmje, a.ywrq,
       a.lrsj, a.lryid, a.bz, a.yx, a.ysh, a.shrid, a.shsj,
       CAST('收款单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM skdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;

/* fkdzbst: payments.
   Columns: lsh, djbh, wldwid, jsrid, sfje, dzje, jmje, ywrq, lrsj, lryid,
   bz, yx, ysh, shrid, shsj, djlx2, wldw, jsr, lry, shr, wldwlbbh, jsrlbbh.
   Read by: payment voucher window and list, its printing, numbering rule
   "fkdzbst", payment report, payment statistics by time / partner /
   handler. */
CREATE VIEW fkdzbst AS
SELECT a.lsh, a.djbh, a.wldwid, a.jsrid, a.sfje, a.dzje, a.jmje, a.ywrq,
       a.lrsj, a.lryid, a.bz, a.yx, a.ysh, a.shrid, a.shsj,
       CAST('付款单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM fkdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;

/* sprkdzbst: stock receipts (djlx 7).
   Columns: lsh, djbh, jsrid, rksm, ywrq, lrsj, lryid, bz, yx, ysh, shrid,
   shsj, djlx, djlx2, jsr, lry, shr, jsrlbbh, wldw (always null: a partner
   filter of the list then finds nothing instead of failing).
   Read by: stock receipt voucher window and list, its printing, numbering
   rule "sprkdzbst", save/audit checks. */
CREATE VIEW sprkdzbst AS
SELECT a.lsh, a.djbh, a.jsrid, a.rksm, a.ywrq, a.lrsj, a.lryid, a.bz,
       a.yx, a.ysh, a.shrid, a.shsj,
       7 AS djlx,
       CAST('商品入库单' AS VARCHAR(20)) AS djlx2,
       j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr, j.lbbh AS jsrlbbh,
       CAST(NULL AS VARCHAR(100)) AS wldw
FROM sprkdzb a
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;

/* ckpddzbst: stock-takes (djlx 9).
   Columns: lsh, djbh, jsrid, pdsm, ywrq, lrsj, lryid, bz, yx, ysh, shrid,
   shsj, djlx, djlx2, jsr, lry, shr, jsrlbbh, wldw (always null).
   Read by: stock-take voucher window and list, its printing, numbering
   rule "ckpddzbst", save/audit checks. */
CREATE VIEW ckpddzbst AS
SELECT a.lsh, a.djbh, a.jsrid, a.pdsm, a.ywrq, a.lrsj, a.lryid, a.bz,
       a.yx, a.ysh, a.shrid, a.shsj,
       9 AS djlx,
       CAST('仓库盘点单' AS VARCHAR(20)) AS djlx2,
       j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr, j.lbbh AS jsrlbbh,
       CAST(NULL AS VARCHAR(100)) AS wldw
FROM ckpddzb a
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;

/* spczdzbst: split/assembly vouchers (djlx 10).
   Columns: lsh, djbh, jsrid, ywrq, lrsj, lryid, bz, yx, ysh, shrid, shsj,
   djlx, djlx2, jsr, lry, shr, jsrlbbh, wldw (always null: this list shows
   the partner filter).
   Read by: split/assembly voucher window and list, its printing,
   numbering rule "spczdzbst", save/audit checks. */
CREATE VIEW spczdzbst AS
SELECT a.lsh, a.djbh, a.jsrid, a.ywrq, a.lrsj, a.lryid, a.bz,
       a.yx, a.ysh, a.shrid, a.shsj,
       10 AS djlx,
       CAST('商品拆装单' AS VARCHAR(20)) AS djlx2,
       j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr, j.lbbh AS jsrlbbh,
       CAST(NULL AS VARCHAR(100)) AS wldw
FROM spczdzb a
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;


/* ---------------------------------------------------------------------
   Line views
   --------------------------------------------------------------------- */

/* skdcbst: receipt lines with the voucher each one settles.
   Returns (djlx 5) show djje, yjje, yjye negative, as in YSDJZBST.
   Columns: lsh, xh, xsdlsh, skje, bz, xsdh (djbh of the settled voucher),
   djbh (the same), djlx, djlx2, djje, yjje, yjye, wldwid.
   Read by: receipt voucher window (grid), receipt list, receipt printing. */
CREATE VIEW skdcbst AS
SELECT a.lsh, a.xh, a.xsdlsh, a.skje, a.bz,
       d.djbh AS xsdh, d.djbh, d.djlx,
       CAST(CASE d.djlx WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单'
                        WHEN 6 THEN '收入单' END AS VARCHAR(20)) AS djlx2,
       IIF(d.djlx = 5, -d.djje, d.djje) AS djje,
       IIF(d.djlx = 5, -d.yjje, d.yjje) AS yjje,
       IIF(d.djlx = 5, d.yjje - d.djje, d.djje - d.yjje) AS yjye,
       d.wldwid
FROM skdcb a
LEFT JOIN xsdzb d ON d.lsh = a.xsdlsh;

/* fkdcbst: payment lines with the voucher each one settles.
   Returns (djlx 2) show djje, yjje, yjye negative, as in YFDJZBST.
   Columns: lsh, xh, cgdlsh, fkje, bz, cgdh (djbh of the settled voucher),
   djbh (the same), djlx, djlx2, djje, yjje, yjye, wldwid.
   Read by: payment voucher window (grid), payment list, payment printing. */
CREATE VIEW fkdcbst AS
SELECT a.lsh, a.xh, a.cgdlsh, a.fkje, a.bz,
       d.djbh AS cgdh, d.djbh, d.djlx,
       CAST(CASE d.djlx WHEN 1 THEN '采购入库单'
                        WHEN 2 THEN '采购退货出库单'
                        WHEN 3 THEN '支出单' END AS VARCHAR(20)) AS djlx2,
       IIF(d.djlx = 2, -d.djje, d.djje) AS djje,
       IIF(d.djlx = 2, -d.yjje, d.yjje) AS yjje,
       IIF(d.djlx = 2, d.yjje - d.djje, d.djje - d.yjje) AS yjye,
       d.wldwid
FROM fkdcb a
LEFT JOIN cgdzb d ON d.lsh = a.cgdlsh;

/* ckpddcbst: stock-take lines.
   Columns: lsh, xh, spid, sysl, bz, spmc, xhgg, dw, jm, kcs (the product's book stock now).
   Read by: stock-take voucher window, list and printing. */
CREATE VIEW ckpddcbst AS
SELECT a.lsh, a.xh, a.spid, a.sysl, a.bz, p.spmc, p.xhgg, p.dw, p.jm, p.kcs
FROM ckpddcb a
LEFT JOIN spzl p ON p.id = a.spid;


/* ---------------------------------------------------------------------
   Receivable / payable views (returns negative)
   --------------------------------------------------------------------- */

/* YSDJZBST: every receivable-side voucher (djlx 4, 5, 6).
   Sales returns (5) show djje, yjje and yjye negative, so sums over a
   partner give what he owes.
   Columns: lsh, djbh, ddh, wldwid, wldw, jsrid, jsr, djje, yjje, yjye,
   ywrq, bz, yx, ysh, djlx, djlx2, yjq, lrsj, wldwlbbh, jsrlbbh.
   Read by: receipt window fill commands and row check, receivable voucher
   chooser, receivable reconciliation statement, sales statistics by time /
   partner / handler. */
CREATE VIEW ysdjzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, w.dwmc AS wldw, a.jsrid,
       j.ygxm AS jsr,
       IIF(a.djlx = 5, -a.djje, a.djje) AS djje,
       IIF(a.djlx = 5, -a.yjje, a.yjje) AS yjje,
       IIF(a.djlx = 5, a.yjje - a.djje, a.djje - a.yjje) AS yjye,
       a.ywrq, a.bz, a.yx, a.ysh, a.djlx,
       CAST(CASE a.djlx WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单'
                        WHEN 6 THEN '收入单' END AS VARCHAR(20)) AS djlx2,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       a.lrsj, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM xsdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN ygzl j ON j.id = a.jsrid;

/* YFDJZBST: every payable-side voucher (djlx 1, 2, 3).
   Purchase returns (2) show djje, yjje and yjye negative.
   Columns: as YSDJZBST.
   Read by: payment window fill commands and row check, payable voucher
   chooser, payable reconciliation statement, purchase statistics by time /
   partner / handler. */
CREATE VIEW yfdjzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, w.dwmc AS wldw, a.jsrid,
       j.ygxm AS jsr,
       IIF(a.djlx = 2, -a.djje, a.djje) AS djje,
       IIF(a.djlx = 2, -a.yjje, a.yjje) AS yjje,
       IIF(a.djlx = 2, a.yjje - a.djje, a.djje - a.yjje) AS yjye,
       a.ywrq, a.bz, a.yx, a.ysh, a.djlx,
       CAST(CASE a.djlx WHEN 1 THEN '采购入库单'
                        WHEN 2 THEN '采购退货出库单'
                        WHEN 3 THEN '支出单' END AS VARCHAR(20)) AS djlx2,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       a.lrsj, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM cgdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN ygzl j ON j.id = a.jsrid;

/* ysdjmxst: lines of receivable-side vouchers with their voucher.
   Sales returns (5) show sl and je negative, dj stays as stored.
   Columns: lsh, djbh, ywrq, yx, ysh, djlx, djlx2, xh, spid, spmc, xhgg,
   dw, dj, sl, je, bz, wldwid, wldw, jsrid, jsr, wldwlbbh, jsrlbbh,
   splbbh.
   Read by: sales / sales return windows (last price), sales detail
   report. */
CREATE VIEW ysdjmxst AS
SELECT a.lsh, z.djbh, z.ywrq, z.yx, z.ysh, z.djlx,
       CAST(CASE z.djlx WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单'
                        WHEN 6 THEN '收入单' END AS VARCHAR(20)) AS djlx2,
       a.xh, a.spid, p.spmc, p.xhgg, p.dw, a.dj,
       IIF(z.djlx = 5, -a.sl, a.sl) AS sl,
       IIF(z.djlx = 5, -a.je, a.je) AS je,
       a.bz, z.wldwid, w.dwmc AS wldw, z.jsrid, j.ygxm AS jsr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh, p.lbbh AS splbbh
FROM xsdcb a
JOIN xsdzb z ON z.lsh = a.lsh
LEFT JOIN spzl p ON p.id = a.spid
LEFT JOIN wldwzl w ON w.id = z.wldwid
LEFT JOIN ygzl j ON j.id = z.jsrid;

/* yfdjmxst: lines of payable-side vouchers with their voucher.
   Purchase returns (2) show sl and je negative, dj stays as stored.
   Columns: as ysdjmxst.
   Read by: purchase / purchase return windows (last price), purchase
   detail report. */
CREATE VIEW yfdjmxst AS
SELECT a.lsh, z.djbh, z.ywrq, z.yx, z.ysh, z.djlx,
       CAST(CASE z.djlx WHEN 1 THEN '采购入库单'
                        WHEN 2 THEN '采购退货出库单'
                        WHEN 3 THEN '支出单' END AS VARCHAR(20)) AS djlx2,
       a.xh, a.spid, p.spmc, p.xhgg, p.dw, a.dj,
       IIF(z.djlx = 2, -a.sl, a.sl) AS sl,
       IIF(z.djlx = 2, -a.je, a.je) AS je,
       a.bz, z.wldwid, w.dwmc AS wldw, z.jsrid, j.ygxm AS jsr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh, p.lbbh AS splbbh
FROM cgdcb a
JOIN cgdzb z ON z.lsh = a.lsh
LEFT JOIN spzl p ON p.id = a.spid
LEFT JOIN wldwzl w ON w.id = z.wldwid
LEFT JOIN ygzl j ON j.id = z.jsrid;


/* ---------------------------------------------------------------------
   Stock and product statistics views
   --------------------------------------------------------------------- */

/* SPCRKJLST: stock in/out records with names.
   Columns: spid, djlsh, djbh, ywrq, djlx, djlx2, bds, dj, je, jsrid, jsr,
   wldwid, wldw, spmc, xhgg, dw, splbbh, jsrlbbh, wldwlbbh.
   Read by: product in/out record report (rows and before-period sum). */
CREATE VIEW spcrkjlst AS
SELECT a.spid, a.djlsh, a.djbh, a.ywrq, a.djlx,
       CAST(CASE a.djlx WHEN 1 THEN '采购入库单'
                        WHEN 2 THEN '采购退货出库单'
                        WHEN 3 THEN '支出单'
                        WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单'
                        WHEN 6 THEN '收入单'
                        WHEN 7 THEN '商品入库单'
                        WHEN 8 THEN '商品出库单'
                        WHEN 9 THEN '仓库盘点单'
                        WHEN 10 THEN '商品拆装单' END AS VARCHAR(20)) AS djlx2,
       a.bds, a.dj, a.je, a.jsrid, j.ygxm AS jsr, a.wldwid, w.dwmc AS wldw,
       p.spmc, p.xhgg, p.dw, p.lbbh AS splbbh, j.lbbh AS jsrlbbh,
       w.lbbh AS wldwlbbh
FROM spcrkjl a
LEFT JOIN spzl p ON p.id = a.spid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN wldwzl w ON w.id = a.wldwid;

/* SPXSQKST: lines of valid (yx = 1), audited (ysh = 1) sales issues and
   sales returns. bds, sl and je are the quantity and amount sold:
   positive for sales issues (4), negative for sales returns (5).
   Columns: lsh, djbh, ywrq, yx, ysh, djlx, djlx2, xh, spid, spmc, xhgg,
   dw, splbbh, dj, sl, bds, je, bz, wldwid, wldw, jsrid, jsr, wldwlbbh,
   jsrlbbh.
   Read by: product sales statistics by time / by product. */
CREATE VIEW spxsqkst AS
SELECT a.lsh, z.djbh, z.ywrq, z.yx, z.ysh, z.djlx,
       CAST(CASE z.djlx WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单' END AS VARCHAR(20)) AS djlx2,
       a.xh, a.spid, p.spmc, p.xhgg, p.dw, p.lbbh AS splbbh, a.dj,
       IIF(z.djlx = 5, -a.sl, a.sl) AS sl,
       IIF(z.djlx = 5, -a.sl, a.sl) AS bds,
       IIF(z.djlx = 5, -a.je, a.je) AS je,
       a.bz, z.wldwid, w.dwmc AS wldw, z.jsrid, j.ygxm AS jsr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM xsdcb a
JOIN xsdzb z ON z.lsh = a.lsh
LEFT JOIN spzl p ON p.id = a.spid
LEFT JOIN wldwzl w ON w.id = z.wldwid
LEFT JOIN ygzl j ON j.id = z.jsrid
WHERE z.yx = 1 AND z.ysh = 1 AND z.djlx IN (4, 5);

/* SPCGQKST: lines of valid (yx = 1), audited (ysh = 1) purchase receipts
   and purchase returns. bds, sl and je are the quantity and amount
   bought: positive for purchase receipts (1), negative for returns (2).
   Columns: as SPXSQKST.
   Read by: product purchase statistics by time / by product. */
CREATE VIEW spcgqkst AS
SELECT a.lsh, z.djbh, z.ywrq, z.yx, z.ysh, z.djlx,
       CAST(CASE z.djlx WHEN 1 THEN '采购入库单'
                        WHEN 2 THEN '采购退货出库单' END AS VARCHAR(20)) AS djlx2,
       a.xh, a.spid, p.spmc, p.xhgg, p.dw, p.lbbh AS splbbh, a.dj,
       IIF(z.djlx = 2, -a.sl, a.sl) AS sl,
       IIF(z.djlx = 2, -a.sl, a.sl) AS bds,
       IIF(z.djlx = 2, -a.je, a.je) AS je,
       a.bz, z.wldwid, w.dwmc AS wldw, z.jsrid, j.ygxm AS jsr,
       w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh
FROM cgdcb a
JOIN cgdzb z ON z.lsh = a.lsh
LEFT JOIN spzl p ON p.id = a.spid
LEFT JOIN wldwzl w ON w.id = z.wldwid
LEFT JOIN ygzl j ON j.id = z.jsrid
WHERE z.yx = 1 AND z.ysh = 1 AND z.djlx IN (1, 2);


/* ---------------------------------------------------------------------
   Detail procedures of the record dialogs
   select * from fun_xxx(id, root text) returns the columns of the record
   plus lbpath: the root text, then each category name from the top down,
   joined with a backslash, e.g. (所有)\电器\冰箱. A record without category
   gets the root text alone. An unknown id returns no row.
   --------------------------------------------------------------------- */

SET TERM ^ ;

CREATE PROCEDURE fun_spxq (pid VARCHAR(30), proot VARCHAR(100))
RETURNS (
  id     VARCHAR(30),
  spmc   VARCHAR(100),
  xhgg   VARCHAR(100),
  dw     VARCHAR(20),
  jj     NUMERIC(18,4),
  sj     NUMERIC(18,4),
  bz     VARCHAR(255),
  lbbh   VARCHAR(30),
  jm     VARCHAR(50),
  kcs    NUMERIC(18,4),
  qcs    NUMERIC(18,4),
  lbpath VARCHAR(4000)
)
AS
DECLARE VARIABLE cur VARCHAR(30);
DECLARE VARIABLE mc  VARCHAR(30);
DECLARE VARIABLE fl  VARCHAR(30);
DECLARE VARIABLE n   INTEGER;
BEGIN
  FOR SELECT id, spmc, xhgg, dw, jj, sj, bz, lbbh, jm, kcs, qcs
      FROM spzl WHERE id = :pid
      INTO :id, :spmc, :xhgg, :dw, :jj, :sj, :bz, :lbbh, :jm, :kcs, :qcs
  DO
  BEGIN
    lbpath = '';
    cur = lbbh;
    n = 0;
    -- walk up to the top category (the counter stops a looping tree)
    WHILE (cur IS NOT NULL AND cur <> '' AND n < 100) DO
    BEGIN
      mc = NULL;
      fl = NULL;
      SELECT lbmc, flbh FROM spfl WHERE lbbh = :cur INTO :mc, :fl;
      IF (mc IS NULL) THEN
        LEAVE;
      lbpath = '\' || mc || lbpath;
      cur = fl;
      n = n + 1;
    END
    lbpath = COALESCE(proot, '') || lbpath;
    SUSPEND;
  END
END^

CREATE PROCEDURE fun_wldwxq (pid VARCHAR(30), proot VARCHAR(100))
RETURNS (
  id     VARCHAR(30),
  dwmc   VARCHAR(100),
  khh    VARCHAR(100),
  zh     VARCHAR(50),
  sh     VARCHAR(50),
  lxr    VARCHAR(50),
  lxdh   VARCHAR(50),
  cz     VARCHAR(50),
  lxdz   VARCHAR(200),
  dzyx   VARCHAR(100),
  bz     VARCHAR(255),
  lbbh   VARCHAR(30),
  jm     VARCHAR(50),
  ysye   NUMERIC(18,4),
  yfye   NUMERIC(18,4),
  qcys   NUMERIC(18,4),
  qcyf   NUMERIC(18,4),
  iskh   INTEGER,
  isgys  INTEGER,
  iswlgs INTEGER,
  lbpath VARCHAR(4000)
)
AS
DECLARE VARIABLE cur VARCHAR(30);
DECLARE VARIABLE mc  VARCHAR(30);
DECLARE VARIABLE fl  VARCHAR(30);
DECLARE VARIABLE n   INTEGER;
BEGIN
  FOR SELECT id, dwmc, khh, zh, sh, lxr, lxdh, cz, lxdz, dzyx, bz, lbbh, jm,
             ysye, yfye, qcys, qcyf, iskh, isgys, iswlgs
      FROM wldwzl WHERE id = :pid
      INTO :id, :dwmc, :khh, :zh, :sh, :lxr, :lxdh, :cz, :lxdz, :dzyx, :bz,
           :lbbh, :jm, :ysye, :yfye, :qcys, :qcyf, :iskh, :isgys, :iswlgs
  DO
  BEGIN
    lbpath = '';
    cur = lbbh;
    n = 0;
    WHILE (cur IS NOT NULL AND cur <> '' AND n < 100) DO
    BEGIN
      mc = NULL;
      fl = NULL;
      SELECT lbmc, flbh FROM wldwfl WHERE lbbh = :cur INTO :mc, :fl;
      IF (mc IS NULL) THEN
        LEAVE;
      lbpath = '\' || mc || lbpath;
      cur = fl;
      n = n + 1;
    END
    lbpath = COALESCE(proot, '') || lbpath;
    SUSPEND;
  END
END^

CREATE PROCEDURE fun_ygxxxq (pid VARCHAR(30), proot VARCHAR(100))
RETURNS (
  id     VARCHAR(30),
  ygxm   VARCHAR(30),
  xb     VARCHAR(10),
  csrq   DATE,
  rqrq   DATE,
  sfzh   VARCHAR(30),
  sjhm   VARCHAR(30),
  dzyj   VARCHAR(100),
  bz     VARCHAR(255),
  lbbh   VARCHAR(30),
  jm     VARCHAR(50),
  kdl    INTEGER,
  mm     VARCHAR(32),
  qx     VARCHAR(500),
  lbpath VARCHAR(4000)
)
AS
DECLARE VARIABLE cur VARCHAR(30);
DECLARE VARIABLE mc  VARCHAR(30);
DECLARE VARIABLE fl  VARCHAR(30);
DECLARE VARIABLE n   INTEGER;
BEGIN
  FOR SELECT id, ygxm, xb, csrq, rqrq, sfzh, sjhm, dzyj, bz, lbbh, jm,
             kdl, mm, qx
      FROM ygzl WHERE id = :pid
      INTO :id, :ygxm, :xb, :csrq, :rqrq, :sfzh, :sjhm, :dzyj, :bz, :lbbh,
           :jm, :kdl, :mm, :qx
  DO
  BEGIN
    lbpath = '';
    cur = lbbh;
    n = 0;
    WHILE (cur IS NOT NULL AND cur <> '' AND n < 100) DO
    BEGIN
      mc = NULL;
      fl = NULL;
      SELECT lbmc, flbh FROM ygfl WHERE lbbh = :cur INTO :mc, :fl;
      IF (mc IS NULL) THEN
        LEAVE;
      lbpath = '\' || mc || lbpath;
      cur = fl;
      n = n + 1;
    END
    lbpath = COALESCE(proot, '') || lbpath;
    SUSPEND;
  END
END^

SET TERM ; ^


/* ---------------------------------------------------------------------
   Voucher numbers: the next number is found by reading the highest one
   of a prefix from the top of a descending index. There is no index on
   djlx: three kinds share xsdzb and cgdzb, and the optimizer would combine
   such an index with every other one and read all vouchers of the kind.
   --------------------------------------------------------------------- */

CREATE DESCENDING INDEX IDX_XSDZB_DJBH_D ON xsdzb (djbh);
CREATE DESCENDING INDEX IDX_CGDZB_DJBH_D ON cgdzb (djbh);
CREATE DESCENDING INDEX IDX_SKDZB_DJBH_D ON skdzb (djbh);
CREATE DESCENDING INDEX IDX_FKDZB_DJBH_D ON fkdzb (djbh);
CREATE DESCENDING INDEX IDX_SPRKDZB_DJBH_D ON sprkdzb (djbh);
CREATE DESCENDING INDEX IDX_SPCKDZB_DJBH_D ON spckdzb (djbh);
CREATE DESCENDING INDEX IDX_CKPDDZB_DJBH_D ON ckpddzb (djbh);
CREATE DESCENDING INDEX IDX_SPCZDZB_DJBH_D ON spczdzb (djbh);


/* ---------------------------------------------------------------------
   Default sorts of the basic-data lists (name, descending): a page is
   read from the top of the index instead of sorting every row. id ends
   each key, so a tie-breaker on id can use the same index.
   The voucher lists sort by djbh descending (indexes above).
   --------------------------------------------------------------------- */

CREATE DESCENDING INDEX IDX_SPZL_SPMC_D ON spzl (spmc, id);
CREATE DESCENDING INDEX IDX_DWZL_DWMC_D ON wldwzl (dwmc, id);
CREATE DESCENDING INDEX IDX_YG_YGXM_D ON ygzl (ygxm, id);


/* ---------------------------------------------------------------------
   The same sorts read from the other end (the last pages of a list are
   read in the opposite order), and the mnemonic code as a sort: name or
   code, then id, in both directions.
   --------------------------------------------------------------------- */

CREATE INDEX IDX_SPZL_SPMC_ID ON spzl (spmc, id);
CREATE INDEX IDX_DWZL_DWMC_ID ON wldwzl (dwmc, id);
CREATE INDEX IDX_SPZL_JM_ID ON spzl (jm, id);
CREATE DESCENDING INDEX IDX_SPZL_JM_D ON spzl (jm, id);
CREATE INDEX IDX_DWZL_JM_ID ON wldwzl (jm, id);
CREATE DESCENDING INDEX IDX_DWZL_JM_D ON wldwzl (jm, id);


/* ---------------------------------------------------------------------
   The same lists sorted by name in pinyin order: a page is read from the
   top of the index of the expression the list sorts by.
   --------------------------------------------------------------------- */

CREATE INDEX IDX_SPZL_SPMC_ZH ON spzl COMPUTED BY (spmc COLLATE ZH_CN);
CREATE DESCENDING INDEX IDX_SPZL_SPMC_ZH_D ON spzl COMPUTED BY (spmc COLLATE ZH_CN);
CREATE INDEX IDX_DWZL_DWMC_ZH ON wldwzl COMPUTED BY (dwmc COLLATE ZH_CN);
CREATE DESCENDING INDEX IDX_DWZL_DWMC_ZH_D ON wldwzl COMPUTED BY (dwmc COLLATE ZH_CN);
CREATE INDEX IDX_YG_YGXM_ZH ON ygzl COMPUTED BY (ygxm COLLATE ZH_CN);
CREATE DESCENDING INDEX IDX_YG_YGXM_ZH_D ON ygzl COMPUTED BY (ygxm COLLATE ZH_CN);


/* ---------------------------------------------------------------------
   Changes seen by every computer on a server account set: the command of
   each write, whose trigger posts the event ORAVEL_TBML at commit (unused
   on a local account set).
   --------------------------------------------------------------------- */

CREATE SEQUENCE GEN_TBML;

CREATE TABLE TBML (
  id BIGINT NOT NULL PRIMARY KEY,
  ly VARCHAR(40),
  sj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  ml BLOB SUB_TYPE 0
);

SET TERM ^ ;

CREATE TRIGGER TBML_BI FOR TBML
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = NEXT VALUE FOR GEN_TBML;
  POST_EVENT 'ORAVEL_TBML';
END^

SET TERM ; ^


/* ---------------------------------------------------------------------
   Cost of goods (moving weighted average, docs/cost.md).
   spzl: kcje stock value, cbj cost price (the last one while stock is at
   or below zero), qccbj opening cost price (null: jj).
   Goods vouchers: shxh the audit order, from GEN_SHXH at each audit.
   spcrkjl: xh/lx the line (lx only for splits), shxh the voucher's audit
   order, ftj the price a split's produced line is weighed by (jj at the
   audit), cbj/cbje the movement's unit cost and amount (signed like bds),
   jcsl/jcje/jccbj stock, value and cost price after the row.
   The lines show the cost of their stock record row (成本价/成本金额,
   the amount signed like the line's quantity).
   --------------------------------------------------------------------- */

CREATE SEQUENCE GEN_SHXH;

ALTER TABLE spzl ADD kcje NUMERIC(18,4);
ALTER TABLE spzl ADD cbj NUMERIC(18,4);
ALTER TABLE spzl ADD qccbj NUMERIC(18,4);

ALTER TABLE xsdzb ADD shxh BIGINT;
ALTER TABLE cgdzb ADD shxh BIGINT;
ALTER TABLE sprkdzb ADD shxh BIGINT;
ALTER TABLE spckdzb ADD shxh BIGINT;
ALTER TABLE ckpddzb ADD shxh BIGINT;
ALTER TABLE spczdzb ADD shxh BIGINT;

ALTER TABLE spcrkjl ADD xh INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE spcrkjl ADD lx INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE spcrkjl ADD shxh BIGINT DEFAULT 0 NOT NULL;
ALTER TABLE spcrkjl ADD ftj NUMERIC(18,4);
ALTER TABLE spcrkjl ADD cbj NUMERIC(18,4);
ALTER TABLE spcrkjl ADD cbje NUMERIC(18,4);
ALTER TABLE spcrkjl ADD jcsl NUMERIC(18,4);
ALTER TABLE spcrkjl ADD jcje NUMERIC(18,4);
ALTER TABLE spcrkjl ADD jccbj NUMERIC(18,4);

CREATE DESCENDING INDEX IDX_SPCRKJL_COST ON spcrkjl (spid, ywrq, shxh);
CREATE INDEX IDX_SPCRKJL_LINE ON spcrkjl (djlsh, xh);

ALTER TABLE xsdcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = xsdcb.lsh AND r.xh = xsdcb.xh AND r.djlx IN (4, 5)));
ALTER TABLE xsdcb ADD cbje COMPUTED BY ((SELECT FIRST 1 IIF(r.djlx = 4, -r.cbje, r.cbje) FROM spcrkjl r
  WHERE r.djlsh = xsdcb.lsh AND r.xh = xsdcb.xh AND r.djlx IN (4, 5)));
ALTER TABLE cgdcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = cgdcb.lsh AND r.xh = cgdcb.xh AND r.djlx IN (1, 2)));
ALTER TABLE cgdcb ADD cbje COMPUTED BY ((SELECT FIRST 1 IIF(r.djlx = 2, -r.cbje, r.cbje) FROM spcrkjl r
  WHERE r.djlsh = cgdcb.lsh AND r.xh = cgdcb.xh AND r.djlx IN (1, 2)));
ALTER TABLE sprkdcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = sprkdcb.lsh AND r.xh = sprkdcb.xh AND r.djlx = 7));
ALTER TABLE sprkdcb ADD cbje COMPUTED BY ((SELECT FIRST 1 r.cbje FROM spcrkjl r
  WHERE r.djlsh = sprkdcb.lsh AND r.xh = sprkdcb.xh AND r.djlx = 7));
ALTER TABLE spckdcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = spckdcb.lsh AND r.xh = spckdcb.xh AND r.djlx = 8));
ALTER TABLE spckdcb ADD cbje COMPUTED BY ((SELECT FIRST 1 -r.cbje FROM spcrkjl r
  WHERE r.djlsh = spckdcb.lsh AND r.xh = spckdcb.xh AND r.djlx = 8));
ALTER TABLE ckpddcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = ckpddcb.lsh AND r.xh = ckpddcb.xh AND r.djlx = 9));
ALTER TABLE ckpddcb ADD cbje COMPUTED BY ((SELECT FIRST 1 r.cbje FROM spcrkjl r
  WHERE r.djlsh = ckpddcb.lsh AND r.xh = ckpddcb.xh AND r.djlx = 9));
ALTER TABLE spczdcb ADD cbj COMPUTED BY ((SELECT FIRST 1 r.cbj FROM spcrkjl r
  WHERE r.djlsh = spczdcb.lsh AND r.xh = spczdcb.xh AND r.lx = spczdcb.lx AND r.djlx = 10));
ALTER TABLE spczdcb ADD cbje COMPUTED BY ((SELECT FIRST 1 IIF(r.lx = 2, -r.cbje, r.cbje) FROM spcrkjl r
  WHERE r.djlsh = spczdcb.lsh AND r.xh = spczdcb.xh AND r.lx = spczdcb.lx AND r.djlx = 10));

SET TERM ^ ;

-- a new product starts at its opening cost price (jj when none given), its stock valued at it
CREATE TRIGGER TR_SPZL_CB FOR spzl
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.qccbj IS NULL) THEN NEW.qccbj = COALESCE(NEW.jj, 0);
  IF (NEW.cbj IS NULL) THEN NEW.cbj = NEW.qccbj;
  IF (NEW.kcje IS NULL) THEN NEW.kcje = CAST(COALESCE(NEW.kcs, 0) * NEW.cbj AS NUMERIC(18,4));
END^

SET TERM ; ^

/* ---------------------------------------------------------------------
   Views with the cost of goods: the line views show each line's 成本价
   cbj and 成本金额 cbje (empty while unaudited), the outgoing kinds' main
   views the voucher's 成本金额 cbje. Made again here, after the columns
   they read (ckpddcbst above is what an older set had).
   --------------------------------------------------------------------- */

/* xsdzbst: sales issues (djlx 4).
   Columns: lsh, djbh, ddh, wldwid, dflxr, dfdh, dfdz, jsrid, cydwid, cyr,
   cydh, ydhm, djje, ywrq, lrsj, lryid, bz, djlx, wldwxx, wlxx, yx, ysh,
   shrid, shsj, yjje, yjye, yjq, djlx2, wldw, jsr, lry, shr, cydw,
   wldwlbbh, jsrlbbh, cbje (成本金额 of the voucher, empty while
   unaudited).
   Read by: sales voucher window and list, sales printing, numbering rule
   "xsdzbst", save/audit checks. */
CREATE OR ALTER VIEW xsdzbst AS
SELECT a.lsh, a.djbh, a.ddh, a.wldwid, a.dflxr, a.dfdh, a.dfdz, a.jsrid,
       a.cydwid, a.cyr, a.cydh, a.ydhm, a.djje, a.ywrq, a.lrsj, a.lryid,
       a.bz, a.djlx, a.wldwxx, a.wlxx, a.yx, a.ysh, a.shrid, a.shsj, a.yjje,
       a.djje - a.yjje AS yjye,
       IIF(a.djje - a.yjje = 0, 1, 0) AS yjq,
       CAST('销售出库单' AS VARCHAR(20)) AS djlx2,
       w.dwmc AS wldw, j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr,
       c.dwmc AS cydw, w.lbbh AS wldwlbbh, j.lbbh AS jsrlbbh,
       (SELECT -SUM(r.cbje) FROM spcrkjl r WHERE r.djlsh = a.lsh AND r.djlx = 4) AS cbje
FROM xsdzb a
LEFT JOIN wldwzl w ON w.id = a.wldwid
LEFT JOIN wldwzl c ON c.id = a.cydwid
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid
WHERE a.djlx = 4;

/* spckdzbst: stock issues (djlx 8).
   Columns: lsh, djbh, jsrid, cksm, ywrq, lrsj, lryid, bz, yx, ysh, shrid,
   shsj, djlx, djlx2, jsr, lry, shr, jsrlbbh, wldw (always null), cbje
   (成本金额 of the voucher, empty while unaudited).
   Read by: stock issue voucher window and list, its printing, numbering
   rule "spckdzbst", save/audit checks. */
CREATE OR ALTER VIEW spckdzbst AS
SELECT a.lsh, a.djbh, a.jsrid, a.cksm, a.ywrq, a.lrsj, a.lryid, a.bz,
       a.yx, a.ysh, a.shrid, a.shsj,
       8 AS djlx,
       CAST('商品出库单' AS VARCHAR(20)) AS djlx2,
       j.ygxm AS jsr, l.ygxm AS lry, s.ygxm AS shr, j.lbbh AS jsrlbbh,
       CAST(NULL AS VARCHAR(100)) AS wldw,
       (SELECT -SUM(r.cbje) FROM spcrkjl r WHERE r.djlsh = a.lsh AND r.djlx = 8) AS cbje
FROM spckdzb a
LEFT JOIN ygzl j ON j.id = a.jsrid
LEFT JOIN ygzl l ON l.id = a.lryid
LEFT JOIN ygzl s ON s.id = a.shrid;

/* xsdcbst: lines of all receivable-side vouchers, as stored.
   Columns: lsh, xh, spid, dj, sl, je, bz, spmc, xhgg, dw, jm, cbj, cbje.
   Read by: sales and sales return voucher windows, lists and printing. */
CREATE OR ALTER VIEW xsdcbst AS
SELECT a.lsh, a.xh, a.spid, a.dj, a.sl, a.je, a.bz,
       p.spmc, p.xhgg, p.dw, p.jm, a.cbj, a.cbje
FROM xsdcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* cgdcbst: lines of all payable-side vouchers, as stored.
   Columns: lsh, xh, spid, dj, sl, je, bz, spmc, xhgg, dw, jm, cbj, cbje.
   Read by: purchase and purchase return voucher windows, lists and
   printing. */
CREATE OR ALTER VIEW cgdcbst AS
SELECT a.lsh, a.xh, a.spid, a.dj, a.sl, a.je, a.bz,
       p.spmc, p.xhgg, p.dw, p.jm, a.cbj, a.cbje
FROM cgdcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* sprkdcbst: stock receipt lines.
   Columns: lsh, xh, spid, sl, bz, spmc, xhgg, dw, jm, cbj, cbje.
   Read by: stock receipt voucher window, list and printing. */
CREATE OR ALTER VIEW sprkdcbst AS
SELECT a.lsh, a.xh, a.spid, a.sl, a.bz, p.spmc, p.xhgg, p.dw, p.jm, a.cbj, a.cbje
FROM sprkdcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* spckdcbst: stock issue lines.
   Columns: lsh, xh, spid, sl, bz, spmc, xhgg, dw, jm, cbj, cbje.
   Read by: stock issue voucher window, list and printing. */
CREATE OR ALTER VIEW spckdcbst AS
SELECT a.lsh, a.xh, a.spid, a.sl, a.bz, p.spmc, p.xhgg, p.dw, p.jm, a.cbj, a.cbje
FROM spckdcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* ckpddcbst: the stock-take lines (above) with cbj, cbje. */
CREATE OR ALTER VIEW ckpddcbst AS
SELECT a.lsh, a.xh, a.spid, a.sysl, a.bz, p.spmc, p.xhgg, p.dw, p.jm, p.kcs, a.cbj, a.cbje
FROM ckpddcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* spczdcbst: split/assembly lines.
   Columns: lsh, xh, spid, lx, sl, bz, fx (方向: 入库 for lx 1, 出库 for
   lx 2), spmc, xhgg, dw, jm, cbj, cbje.
   Read by: split/assembly voucher window (both grids), list and printing. */
CREATE OR ALTER VIEW spczdcbst AS
SELECT a.lsh, a.xh, a.spid, a.lx, a.sl, a.bz,
       CAST(CASE a.lx WHEN 1 THEN '入库' WHEN 2 THEN '出库' END AS VARCHAR(10)) AS fx,
       p.spmc, p.xhgg, p.dw, p.jm, a.cbj, a.cbje
FROM spczdcb a
LEFT JOIN spzl p ON p.id = a.spid;

/* spxsqkst (above) with the cost of each line: cbje 成本金额 signed like
   je (a return negative), mlje 毛利 = je - cbje. The cost comes from the
   line's stock record row, joined directly; the names are looked up only
   when a statement reads them (a sum by product reads none).
   Read by: product sales statistics, gross profit statistics. */
CREATE OR ALTER VIEW spxsqkst AS
SELECT a.lsh, z.djbh, z.ywrq, z.yx, z.ysh, z.djlx,
       CAST(CASE z.djlx WHEN 4 THEN '销售出库单'
                        WHEN 5 THEN '销售退货入库单' END AS VARCHAR(20)) AS djlx2,
       a.xh, a.spid,
       (SELECT p.spmc FROM spzl p WHERE p.id = a.spid) AS spmc,
       (SELECT p.xhgg FROM spzl p WHERE p.id = a.spid) AS xhgg,
       (SELECT p.dw FROM spzl p WHERE p.id = a.spid) AS dw,
       (SELECT p.lbbh FROM spzl p WHERE p.id = a.spid) AS splbbh,
       a.dj,
       IIF(z.djlx = 5, -a.sl, a.sl) AS sl,
       IIF(z.djlx = 5, -a.sl, a.sl) AS bds,
       IIF(z.djlx = 5, -a.je, a.je) AS je,
       a.bz, z.wldwid,
       (SELECT w.dwmc FROM wldwzl w WHERE w.id = z.wldwid) AS wldw,
       z.jsrid,
       (SELECT j.ygxm FROM ygzl j WHERE j.id = z.jsrid) AS jsr,
       (SELECT w.lbbh FROM wldwzl w WHERE w.id = z.wldwid) AS wldwlbbh,
       (SELECT j.lbbh FROM ygzl j WHERE j.id = z.jsrid) AS jsrlbbh,
       COALESCE(-r.cbje, 0) AS cbje,
       IIF(z.djlx = 5, -a.je, a.je) - COALESCE(-r.cbje, 0) AS mlje
FROM xsdcb a
JOIN xsdzb z ON z.lsh = a.lsh
LEFT JOIN spcrkjl r ON r.djlsh = a.lsh AND r.xh = a.xh AND r.djlx = z.djlx
WHERE z.yx = 1 AND z.ysh = 1 AND z.djlx IN (4, 5);

/* ---------------------------------------------------------------------
   Barcodes: spzl.tm (条码), unique among the products that have one (an
   empty text counts as none). A scan looks a product up by the same
   expression, so it reads the index.
   --------------------------------------------------------------------- */

ALTER TABLE spzl ADD tm VARCHAR(50);
CREATE UNIQUE INDEX UNQ_SPZL_TM ON spzl COMPUTED BY (NULLIF(tm, ''));

/* Stock limits per product: kcxx 库存下限, kcsx 库存上限 (null: no limit).
   Read by: the product list and dialog, the stock alert window. */
ALTER TABLE spzl ADD kcxx NUMERIC(18,4);
ALTER TABLE spzl ADD kcsx NUMERIC(18,4);
ALTER TABLE spzl ADD CONSTRAINT CHK_SPZL_KCXSX CHECK ((kcxx IS NULL OR kcxx >= 0) AND (kcsx IS NULL OR kcsx >= 0)
  AND (kcxx IS NULL OR kcsx IS NULL OR kcsx >= kcxx));

/* Change feed: a short command stays in its row (mt); a longer one goes to
   the blob ml. A blob is a page write of its own on every operation. */
ALTER TABLE TBML ADD mt VARCHAR(8000) CHARACTER SET OCTETS;

/* Numbering rules are looked up by their key in lower case. */
CREATE INDEX IDX_BHGZ_STM_LOWER ON bhgz COMPUTED BY (LOWER(stm));
